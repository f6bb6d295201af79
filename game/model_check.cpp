// The model check, by the model reader.
#include "game/model_check.h"

#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "model/xom_model.h"

namespace brimwell {

Status checkModelFile(FileSystem& fs, const std::string& path) {
  // Only the status of the read is kept; the model it builds is dropped.
  return readXomModelFile(fs, path, XomRead::Check).status();
}

// `name` stands in for the staged file's own name in any message.
Status checkStagedModel(FileSystem& fs, const std::string& staged, std::string_view name) {
  return readXomModelFile(fs, staged, XomRead::Check, name).status();
}

Result<std::string> modelFileProblem(FileSystem& fs, const std::string& path) {
  // A read failure, or a file over kModelFileCap, comes back as a failed Result.
  auto bytes = readWholeFile(fs, path, kModelFileCap);
  if (!bytes) return bytes.status();
  auto model = readXomModel(*bytes, fileNameOf(path));
  // A model that fails to parse still gives a successful Result holding its message; "" means a
  // good model.
  return model ? std::string() : model.message();
}

}  // namespace brimwell

// The model check, by the model reader.
#include "game/model_check.h"

#include "model/xom_model.h"

namespace brimwell {

Status checkModelFile(FileSystem& fs, const std::string& path) {
  return readXomModelFile(fs, path, XomRead::Check).status();
}

}  // namespace brimwell

/*
 * Draws a hat model into a picture and writes it as a JPEG or PNG file, either to the given path
 * or to a default name in the model's folder.
 */
#include "jobs/draw_preview.h"

#include "catalogue/hat_name.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "preview/model_preview.h"
#include "preview/picture_encoding.h"

namespace brimwell {

Result<std::string> writeDrawnPreview(FileSystem& fs, const std::string& model, const std::string& out, bool replace) {
  std::string target = out;
  if (target.empty()) {
    const std::string folder(folderOf(model));
    const std::string name = Extract(fileNameOf(model)) + ".jpg";
    // A model path with no folder part gives a bare file name, written relative to the current
    // folder.
    target = folder.empty() ? name : folder + kPathSeparator + name;
  }
  const auto type = pictureFileTypeOf(target);
  if (!type) return Status::failure(target + ": a preview's name ends in .jpg or .png.");
  auto kind = fs.query(target);
  if (!kind) return kind.status();
  // A folder at the target is refused even when replace is set.
  if (*kind == PathKind::Directory) return Status::failure(target + " is a folder.");
  if (*kind != PathKind::Missing && !replace)
    return Status::failure(target + " already exists; give --replace to draw over it.");
  // Drawing and encoding happen only after the target checks pass, so a bad name or an existing
  // file is refused without drawing anything.
  auto picture = drawModelFile(fs, model);
  if (!picture) return picture.status();
  auto bytes = encodePicture(*picture, *type);
  if (!bytes) return bytes.status();
  if (Status s = checkNotReadOnly(fs, target); !s) return s;
  if (Status s = writeFileSafely(fs, target, {*bytes}); !s) return s;
  return target;
}

}  // namespace brimwell

/*
 * Draws a model's preview in three steps: read the XOM model from its bytes, build a scene from
 * it, render the scene. The first failure is returned: reader refusals pass through unchanged,
 * scene and drawing failures get the model's name in front.
 */
#include "preview/model_preview.h"

#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "model/xom_model.h"
#include "preview/model_scene.h"

namespace brimwell {

Result<RgbPicture> drawModel(std::string_view bytes, std::string_view name, const PreviewView& view) {
  auto model = readXomModel(bytes, name);
  if (!model) return model.status();
  auto scene = sceneOfModel(*model);
  if (!scene) return Status::failure(std::string(name) + " can't be drawn: " + scene.message());
  auto picture = drawScene(*scene, view);
  if (!picture) return Status::failure(std::string(name) + " can't be drawn: " + picture.message());
  return picture;
}

Result<RgbPicture> drawModelFile(FileSystem& fs, const std::string& path, const PreviewView& view) {
  // The read is capped at kModelFileCap; the model is then named by its file name alone, without
  // folders.
  auto bytes = readWholeFile(fs, path, kModelFileCap);
  if (!bytes) return bytes.status();
  return drawModel(*bytes, fileNameOf(path), view);
}

}  // namespace brimwell

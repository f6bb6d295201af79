#pragma once
// brimwell-cli preview: a hat's preview drawn from its model and written as
// a JPEG or PNG file, by default `<hat name>.jpg` beside the model, where
// the window and the catalogue look for it.

#include <string>

#include "fileio/file_system.h"
#include "fileio/status.h"

namespace brimwell {

// Draws the model at `model` and writes the picture (safely) to `out`, or,
// when `out` is empty, to `<hat name>.jpg` beside the model. An existing
// picture is kept (and the run refused, naming it) unless `replace`. The
// picture's type follows the name: .jpg or .jpeg for JPEG, .png for PNG.
// The path written, or why nothing was.
Result<std::string> writeDrawnPreview(FileSystem& fs, const std::string& model, const std::string& out, bool replace);

}  // namespace brimwell

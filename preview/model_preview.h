#pragma once
// A hat's preview drawn from its model: the model read and checked as the
// game reads it, the scene under its `world` entry drawn. One function for
// the window, the command line and hat packs.

#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "fileio/status.h"
#include "preview/renderer.h"

namespace brimwell {

// `name` names the model in refusals: the reader's own ("Fez.xom is cut
// short: ...") or "Fez.xom can't be drawn: it holds no triangles to draw".
Result<RgbPicture> drawModel(std::string_view bytes, std::string_view name, const PreviewView& view = {});

// The same for the model file at `path`, named by its file name.
Result<RgbPicture> drawModelFile(FileSystem& fs, const std::string& path, const PreviewView& view = {});

}  // namespace brimwell

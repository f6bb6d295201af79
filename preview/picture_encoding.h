#pragma once
// A drawn preview as the bytes of a JPEG or PNG file, made in memory so
// that the file is written like every other file (safely, through the
// FileSystem). The encoder is stb_image_write from Debian's libstb-dev:
// one header, no further library, the same code in both builds.

#include <optional>
#include <string>
#include <string_view>

#include "fileio/status.h"
#include "preview/renderer.h"

namespace brimwell {

enum class PictureFileType { Jpeg, Png };

// By the name's extension (.jpg, .jpeg, .png in any case); none for others.
std::optional<PictureFileType> pictureFileTypeOf(std::string_view path);

Result<std::string> encodePicture(const RgbPicture& picture, PictureFileType type);

}  // namespace brimwell

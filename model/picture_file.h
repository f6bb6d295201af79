#pragma once
// A material's picture file (PNG or JPEG, by stb_image from Debian's
// libstb-dev) made into a picture the way the game stores one: A8R8G8B8,
// red first, scaled with a good filter to a power of two of at most 256 a
// side, the image file's bottom row first (the game's v = 0).

#include <string>

#include "fileio/file_system.h"
#include "fileio/status.h"
#include "model/xom_writer.h"

namespace brimwell {

inline constexpr int kMostPictureSide = 4096;  // larger pictures are refused before they are decoded
inline constexpr int kMostStoredSide = 256;

// From a file's bytes; `name` names it in refusals.
Result<HatPicture> pictureFromFileBytes(std::string_view bytes, const std::string& name);

// From the file at `path` (of at most 64 MB).
Result<HatPicture> readPictureFile(FileSystem& fs, const std::string& path);

}  // namespace brimwell

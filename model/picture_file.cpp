/*
 * Decodes a PNG or JPEG held in memory into RGBA pixels, scales them to the stored power-of-two
 * size and copies the rows into a HatPicture with the bottom row first. readPictureFile adds a
 * bounded read of the file in front of this.
 */
#include "model/picture_file.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "fileio/paths.h"
#include "model/source_files.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

namespace brimwell {
namespace {

// The power of two at or above `side`, at most 256.
int storedSide(int side) {
  // Worked: side 100 doubles from 1 up to 128; side 300 stops at 256 because of the cap, so
  // scaling shrinks it; side 0 never enters the loop and stays 1.
  int stored = 1;
  while (stored < side && stored < kMostStoredSide) stored *= 2;
  return stored;
}

}  // namespace

Result<HatPicture> pictureFromFileBytes(std::string_view bytes, const std::string& name) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // stb_image takes the length as an int, so a larger input is refused before the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    return Status::failure(name + " is too large a picture.");
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // This reads only the header, so an oversized picture is refused by its stated size before any
  // pixels are decoded.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels))
    return Status::failure(name + " is not a PNG or JPEG picture Brimwell can read.");
  if (width > kMostPictureSide || height > kMostPictureSide)
    return Status::failure(name + " is " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels; Brimwell reads pictures of up to " + std::to_string(kMostPictureSide) +
                           " a side.");
  // Asking for 4 channels makes stb_image give RGBA whatever the file holds, while `channels`
  // still reports the file's own count. The deleter frees the pixels on every return that follows.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                   stbi_image_free);
  if (!pixels) return Status::failure(name + " can't be read as a picture: " + stbi_failure_reason() + ".");
  const int w = storedSide(width), h = storedSide(height);
  std::vector<unsigned char> scaled(static_cast<std::size_t>(w) * h * 4);
  // Strides of 0 mean packed rows; 4 channels with alpha in channel 3 are converted as sRGB. A 300
  // x 100 picture becomes 256 x 128.
  if (!stbir_resize_uint8_srgb(pixels.get(), width, height, 0, scaled.data(), w, h, 0, 4, 3, 0))
    return Status::failure(name + " could not be scaled.");
  HatPicture picture;
  picture.width = static_cast<std::uint16_t>(w);
  picture.height = static_cast<std::uint16_t>(h);
  picture.pixels.reserve(scaled.size());
  // The image file's top row is v = 1 in the game's pictures: rows go in
  // from the bottom up.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // Scaled row y goes out at position h - 1 - y, so the last scaled row is written first.
  for (int y = h - 1; y >= 0; --y)
    picture.pixels.append(reinterpret_cast<const char*>(scaled.data() + row * static_cast<std::size_t>(y)), row);
  return picture;
}

Result<HatPicture> readPictureFile(FileSystem& fs, const std::string& path) {
  // Refusals name the file by its own name only, without its folders.
  auto bytes = readBoundedFile(fs, path, kMostModelFileBytes);
  if (!bytes) return bytes.status();
  return pictureFromFileBytes(*bytes, std::string(fileNameOf(path)));
}

}  // namespace brimwell

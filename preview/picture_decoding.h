#pragma once
// The model's pictures (XImage) turned into plain RGBA pixels for the
// renderer, rows in the file's order (the first row is the one at v = 0).
// The formats are named as Direct3D names them, but the game's 8-bit
// formats keep their bytes in the order red, green, blue (then alpha or an
// unused byte): its own pictures only show their colours read that way.
// The 16-bit formats are little-endian words with the named channels from
// the highest bits down, so R5G6B5 keeps red in the top five bits. DXT1 and
// DXT3 are the common block-compressed formats (BC1, BC2).

#include <cstdint>
#include <span>

#include "fileio/status.h"
#include "preview/scene.h"

namespace brimwell {

enum class PictureFormat : std::uint32_t {
  R8G8B8 = 0,
  A8R8G8B8 = 1,
  X8R8G8B8 = 2,
  X1R5G5B5 = 3,
  A1R5G5B5 = 4,
  R5G6B5 = 5,
  A8 = 6,
  P8 = 7,
  P4 = 8,
  Dxt1 = 9,
  Dxt3 = 10,
};

// A picture's first (largest) level: `stride` bytes a row for the
// uncompressed formats; blocks of 4 × 4 pixels for DXT.
struct StoredPicture {
  std::uint32_t format = 0;
  int width = 0;
  int height = 0;
  std::uint32_t stride = 0;
  std::span<const std::uint8_t> level;
};

// Fails (in words for the player) for a format it does not draw (A8, the
// palette formats, unknown numbers) and for data shorter than the picture.
Result<Texture> decodePicture(const StoredPicture& picture);

}  // namespace brimwell

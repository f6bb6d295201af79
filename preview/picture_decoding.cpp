/*
 * Turns a stored picture's first level into RGBA bytes, four per pixel, row by row. decodePicture
 * picks its path by format: DXT1 and DXT3 are read one 4 × 4 block at a time, with blockColours
 * building each block's palette, and the uncompressed formats go pixel by pixel through
 * bytesPerPixel and uncompressedPixel. Both paths first check that the data covers the stated
 * size. They then fill a zeroed texture from blank through put, so a pixel that is never written
 * stays transparent black.
 */
#include "preview/picture_decoding.h"

#include <string>

namespace brimwell {
namespace {

// Widens a 5-bit channel to 8 bits by copying its top bits into the empty low bits, so 31 becomes
// 248 | 7 = 255 and 0 stays 0; from6 does the same for 6 bits (63 becomes 252 | 3 = 255).
std::uint8_t from5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t from6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Red is in bits 11–15, green in 5–10 and blue in 0–4, so 0xF800 gives 255, 0, 0.
Rgba from565(unsigned v) { return {from5((v >> 11) & 31), from6((v >> 5) & 63), from5(v & 31), 255}; }

// Little-endian: the first byte is the low one.
unsigned word16(const std::uint8_t* p) { return p[0] | (static_cast<unsigned>(p[1]) << 8); }

void put(Texture& t, int x, int y, Rgba c) {
  // There is no bounds check, so callers must keep x and y inside the texture.
  std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// Zero marks a format the uncompressed path cannot read, and decodePicture turns it into a
// failure.
int bytesPerPixel(PictureFormat f) {
  switch (f) {
    case PictureFormat::R8G8B8:
      return 3;
    case PictureFormat::A8R8G8B8:
    case PictureFormat::X8R8G8B8:
      return 4;
    case PictureFormat::X1R5G5B5:
    case PictureFormat::A1R5G5B5:
    case PictureFormat::R5G6B5:
      return 2;
    default:
      return 0;
  }
}

Rgba uncompressedPixel(PictureFormat f, const std::uint8_t* p) {
  switch (f) {
    case PictureFormat::R8G8B8:
    case PictureFormat::X8R8G8B8:
      return {p[0], p[1], p[2], 255};
    case PictureFormat::A8R8G8B8:
      return {p[0], p[1], p[2], p[3]};
    case PictureFormat::X1R5G5B5:
    case PictureFormat::A1R5G5B5: {
      const unsigned v = word16(p);
      // X1R5G5B5 ignores the top bit, while A1R5G5B5 is opaque only when that bit is set.
      const bool opaque = f == PictureFormat::X1R5G5B5 || (v & 0x8000) != 0;
      return {from5((v >> 10) & 31), from5((v >> 5) & 31), from5(v & 31), static_cast<std::uint8_t>(opaque ? 255 : 0)};
    }
    default:
      // Only R5G6B5 reaches here, because decodePicture stops at bytesPerPixel for every format
      // not listed above.
      return from565(word16(p));
  }
}

// The four colours of a DXT colour block; in DXT1 a first colour not above
// the second gives three colours and a transparent black.
void blockColours(const std::uint8_t* block, bool threeAllowed, Rgba (&out)[4]) {
  const unsigned c0 = word16(block), c1 = word16(block + 2);
  out[0] = from565(c0);
  out[1] = from565(c1);
  auto mix = [&](int w0, int w1, int total) {
    return Rgba{static_cast<std::uint8_t>((out[0].r * w0 + out[1].r * w1) / total),
                static_cast<std::uint8_t>((out[0].g * w0 + out[1].g * w1) / total),
                static_cast<std::uint8_t>((out[0].b * w0 + out[1].b * w1) / total), 255};
  };
  // DXT3 passes threeAllowed as false and so always gets four colours, whatever the order of c0
  // and c1.
  if (c0 > c1 || !threeAllowed) {
    // The two in-between colours sit a third and two thirds of the way along: with reds of 255 and
    // 0, out[2] gets 170 and out[3] gets 85.
    out[2] = mix(2, 1, 3);
    out[3] = mix(1, 2, 3);
  } else {
    out[2] = mix(1, 1, 2);
    out[3] = {0, 0, 0, 0};
  }
}

Texture blank(int width, int height) {
  Texture t;
  t.width = width;
  t.height = height;
  t.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return t;
}

}  // namespace

Result<Texture> decodePicture(const StoredPicture& picture) {
  const auto format = static_cast<PictureFormat>(picture.format);
  const int width = picture.width, height = picture.height;
  // Rejecting empty sizes here also keeps across, down and rowBytes above zero, so the divisions
  // below never divide by zero.
  if (width <= 0 || height <= 0) return Status::failure("its picture has no pixels");
  const std::size_t size = picture.level.size();
  const std::uint8_t* data = picture.level.data();
  const std::string tooShort = "its picture's data is shorter than its size of " + std::to_string(width) + " by " +
                               std::to_string(height) + " says";

  if (format == PictureFormat::Dxt1 || format == PictureFormat::Dxt3) {
    const std::size_t blockBytes = format == PictureFormat::Dxt1 ? 8 : 16;
    const std::size_t across = (static_cast<std::size_t>(width) + 3) / 4,
                      down = (static_cast<std::size_t>(height) + 3) / 4;
    // Dividing instead of multiplying cannot overflow. For example, a 10 × 6 DXT1 picture has 3 ×
    // 2 blocks and needs at least 48 bytes.
    if (size / blockBytes / across < down) return Status::failure(tooShort);
    Texture t = blank(width, height);
    for (std::size_t by = 0; by < down; ++by) {
      for (std::size_t bx = 0; bx < across; ++bx) {
        const std::uint8_t* block = data + (by * across + bx) * blockBytes;
        // A DXT3 block holds 8 bytes of alpha first, then a colour block laid out as in DXT1.
        const std::uint8_t* colourBlock = format == PictureFormat::Dxt1 ? block : block + 8;
        Rgba colours[4];
        blockColours(colourBlock, format == PictureFormat::Dxt1, colours);
        for (int i = 0; i < 16; ++i) {
          const int x = static_cast<int>(bx * 4) + i % 4, y = static_cast<int>(by * 4) + i / 4;
          // At a right or bottom edge whose size is not a multiple of four, a block covers pixels
          // beyond the picture; those are skipped.
          if (x >= width || y >= height) continue;
          // Each of the block's four rows has one byte of 2-bit indices after the two colours,
          // with the row's first pixel in the lowest bits.
          Rgba c = colours[(colourBlock[4 + i / 4] >> (2 * (i % 4))) & 3];
          if (format == PictureFormat::Dxt3) {  // four bits of alpha a pixel, low nibble first
            const unsigned alpha = (block[i / 2] >> (4 * (i % 2))) & 15;
            // Multiplying by 17 widens 4 bits to 8, so 15 becomes 255.
            c.a = static_cast<std::uint8_t>(alpha * 17);
          }
          put(t, x, y, c);
        }
      }
    }
    return t;
  }

  const int pixelBytes = bytesPerPixel(format);
  if (pixelBytes == 0)
    return Status::failure("its picture is in format " + std::to_string(picture.format) +
                           ", which Brimwell does not draw");
  const std::size_t rowBytes = static_cast<std::size_t>(width) * pixelBytes;
  if (picture.stride < rowBytes) return Status::failure("its picture's rows are shorter than its width says");
  // The last row only needs rowBytes, not a full stride, so height rows fit when size ≥ rowBytes +
  // (height − 1) × stride, tested here without multiplying. For example, a 2-wide R8G8B8 picture
  // (rowBytes 6) with stride 8 and height 3 needs 22 bytes.
  if ((size < rowBytes) || (size - rowBytes) / picture.stride < static_cast<std::size_t>(height - 1))
    return Status::failure(tooShort);
  Texture t = blank(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = data + static_cast<std::size_t>(y) * picture.stride;
    for (int x = 0; x < width; ++x)
      put(t, x, y, uncompressedPixel(format, row + static_cast<std::size_t>(x) * pixelBytes));
  }
  return t;
}

}  // namespace brimwell

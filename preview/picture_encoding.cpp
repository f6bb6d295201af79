/*
 * Encodes a packed RGB preview as the bytes of a JPEG or PNG file in memory, and picks the file
 * type from a path's extension. encodePicture gives stb_image_write appendBytes as its write
 * callback, with the output string as the context, so the encoder builds the string chunk by
 * chunk.
 */
#include "preview/picture_encoding.h"

#include "fileio/ascii_text.h"

// The encoder's code is compiled here, once, and writes only through the
// callback below.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace brimwell {
namespace {

constexpr int kJpegQuality = 92;  // no visible blocks around a hat's edges

// The encoder may call this many times, and each chunk is appended to the string passed as the
// context.
void appendBytes(void* context, void* data, int size) {
  if (size > 0)
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool endsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (asciiLower(text[text.size() - end.size() + i]) != end[i]) return false;
  return true;
}

}  // namespace

std::optional<PictureFileType> pictureFileTypeOf(std::string_view path) {
  if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg")) return PictureFileType::Jpeg;
  if (endsWithNoCase(path, ".png")) return PictureFileType::Png;
  return std::nullopt;
}

Result<std::string> encodePicture(const RgbPicture& picture, PictureFileType type) {
  // Both encoders read exactly three bytes a pixel with no row padding, so any other buffer size
  // is refused before encoding.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
    return Status::failure("The preview has no pixels to write.");
  std::string bytes;
  const int ok = type == PictureFileType::Jpeg
                     ? stbi_write_jpg_to_func(&appendBytes, &bytes, picture.width, picture.height, 3,
                                              picture.rgb.data(), kJpegQuality)
                     : stbi_write_png_to_func(&appendBytes, &bytes, picture.width, picture.height, 3,
                                              picture.rgb.data(), picture.width * 3);
  // An empty result counts as a failure even when the encoder reports success.
  if (!ok || bytes.empty()) return Status::failure("The preview could not be encoded (out of memory?).");
  return bytes;
}

}  // namespace brimwell

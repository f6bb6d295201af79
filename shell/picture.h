#pragma once
// A JPEG (or BMP/GIF) picture decoded by the system's OLE picture loader,
// or a picture drawn by Brimwell handed over as pixels.
#include <windows.h>
#include <olectl.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace brimwell {

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { reset(); }

  // Replaces the picture; false (and empty) when the bytes don't decode.
  bool load(std::string_view bytes);
  // Replaces the picture with `width` × `height` pixels of red, green and
  // blue, the first row first; false (and empty) when it can't be made.
  bool loadPixels(int width, int height, std::span<const std::uint8_t> rgb);
  void reset();
  bool empty() const { return picture_ == nullptr; }
  SIZE pixelSize(HDC dc) const;
  // The decoded picture's bitmap, owned by the picture; none for an empty one.
  HBITMAP bitmap() const;

  // Draws the whole picture into `target`, stretched to fill it.
  void drawStretched(HDC dc, const RECT& target) const;

 private:
  IPicture* picture_ = nullptr;
};

}  // namespace brimwell

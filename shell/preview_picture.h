#pragma once
// The hat's preview: a .jpg decoded by the system, or a picture Brimwell drew,
// kept as pixels and drawn fitted into the preview box (shell/preview_fit.h),
// scaled by Brimwell itself and put on the screen pixel for pixel.
#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace brimwell {

class PreviewPicture {
 public:
  // Replaces the picture; false (and empty) when the bytes don't decode.
  bool load(std::string_view bytes);
  // Replaces it with `width` × `height` pixels of red, green and blue, the
  // first row first; false (and empty) when they don't match the size.
  bool loadPixels(int width, int height, std::span<const std::uint8_t> rgb);
  void reset();
  bool empty() const { return pixels_.empty(); }

  // Draws the picture fitted into `box`, centred; the rest of the box is
  // left to the caller, which `fill`s it first.
  void draw(HDC dc, const RECT& box, HBRUSH fill) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;  // blue, green, red, unused; the first row first
  // The pixels scaled for the last box they were drawn in.
  mutable int scaledWidth_ = 0, scaledHeight_ = 0;
  mutable std::vector<std::uint8_t> scaled_;
};

}  // namespace brimwell

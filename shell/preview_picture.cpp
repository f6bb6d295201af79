/*
 * Keeps one preview as top-down pixels of four bytes each (blue, green, red, unused) and draws it
 * through fitInside and scaledPixels. The pixels come from a system-decoded picture or from
 * caller-supplied RGB. Both loaders call reset first, so a failed load leaves the object empty.
 * draw keeps the scaled pixels in mutable fields keyed on the fitted size, so repeated paints of
 * the same box scale nothing again.
 */
#include "shell/preview_picture.h"

#include "shell/picture.h"
#include "shell/preview_fit.h"

namespace brimwell {

bool PreviewPicture::load(std::string_view bytes) {
  reset();
  Picture decoded;
  HBITMAP bitmap = decoded.load(bytes) ? decoded.bitmap() : nullptr;
  BITMAP size{};
  // A zero return from GetObjectW or a non-positive size gives false; the earlier reset has
  // already emptied the object.
  if (!bitmap || !GetObjectW(bitmap, sizeof size, &size) || size.bmWidth <= 0 || size.bmHeight <= 0) return false;
  BITMAPINFO info{};
  // A negative height asks for the rows top first, matching pixels_. At 32 bits, BI_RGB rows have
  // no padding: a 3 × 2 picture fills exactly the 24 bytes allocated below.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.bmWidth, -size.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.bmWidth) * size.bmHeight * 4);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(size.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // A partial copy is refused; width_, height_ and pixels_ are set only after every row arrived.
  if (rows != size.bmHeight) return false;
  width_ = size.bmWidth;
  height_ = size.bmHeight;
  pixels_ = std::move(pixels);
  return true;
}

bool PreviewPicture::loadPixels(int width, int height, std::span<const std::uint8_t> rgb) {
  reset();
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) return false;
  pixels_.reserve(static_cast<std::size_t>(width) * height * 4);
  // The three RGB bytes are reversed and a zero byte is added, e.g. {10, 20, 30} becomes {30, 20,
  // 10, 0}.
  for (std::size_t i = 0; i < rgb.size(); i += 3) pixels_.insert(pixels_.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 0});
  width_ = width;
  height_ = height;
  return true;
}

void PreviewPicture::reset() {
  width_ = height_ = 0;
  pixels_.clear();
  scaled_.clear();
  scaledWidth_ = scaledHeight_ = 0;
}

void PreviewPicture::draw(HDC dc, const RECT& box, HBRUSH fill) const {
  const FittedRect fit = fitInside(width_, height_, box.right - box.left, box.bottom - box.top);
  // The box is filled only when the fitted picture leaves part of it uncovered, so an exact fit
  // paints nothing twice.
  if (fit.width < box.right - box.left || fit.height < box.bottom - box.top) FillRect(dc, &box, fill);
  if (fit.width <= 0 || fit.height <= 0) return;
  // reset zeroes the cached size, so a newly loaded picture is always scaled afresh even when its
  // fitted size matches the old one.
  if (fit.width != scaledWidth_ || fit.height != scaledHeight_) {
    // At the picture's own size the pixels are copied as they are, with no averaging.
    scaled_ = fit.width == width_ && fit.height == height_ ? pixels_
                                                           : scaledPixels(pixels_, width_, height_, fit.width, fit.height);
    scaledWidth_ = fit.width;
    scaledHeight_ = fit.height;
  }
  // scaledPixels returns empty when the sizes don't match the pixels; nothing is drawn then.
  if (scaled_.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), fit.width, -fit.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // The bitmap is copied one to one at the fitted offset inside the box; no system stretching is
  // involved.
  SetDIBitsToDevice(dc, box.left + fit.left, box.top + fit.top, static_cast<DWORD>(fit.width),
                    static_cast<DWORD>(fit.height), 0, 0, 0, static_cast<UINT>(fit.height), scaled_.data(), &info,
                    DIB_RGB_COLORS);
}

}  // namespace brimwell

/*
 * Holds one IPicture, made either by OLE decoding bytes from an in-memory stream or by wrapping a
 * DIB section filled from RGB pixels. Each load releases the old picture first, so a failed load
 * leaves the Picture empty. pixelSize and drawStretched read the picture's HIMETRIC size. bitmap
 * hands out a handle the picture keeps owning.
 */
#include "shell/picture.h"

#include <cstring>

namespace brimwell {

bool Picture::load(std::string_view bytes) {
  reset();
  if (bytes.empty()) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With TRUE the stream frees the memory when it is released, so the memory is freed here only
  // when no stream was made.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return false;
  }
  HRESULT hr =
      OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture_));
  stream->Release();
  // picture_ is cleared on failure so that empty() reports true.
  if (FAILED(hr)) picture_ = nullptr;
  return picture_ != nullptr;
}

bool Picture::loadPixels(int width, int height, std::span<const std::uint8_t> rgb) {
  reset();
  // rgb must hold exactly three bytes per pixel: 2 × 2 pixels take exactly 12 bytes.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // the first row at the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return false;
  // Rows of blue, green, red, each padded to four bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(bits) + stride * y;
    const std::uint8_t* from = &rgb[static_cast<std::size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      row[x * 3] = from[x * 3 + 2];
      row[x * 3 + 1] = from[x * 3 + 1];
      row[x * 3 + 2] = from[x * 3];
    }
  }
  GdiFlush();
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_BITMAP;
  desc.bmp.hbitmap = bitmap;
  // With TRUE the picture owns the bitmap and deletes it on release. On failure it never took the
  // bitmap, so the bitmap is deleted here.
  if (FAILED(OleCreatePictureIndirect(&desc, IID_IPicture, TRUE, reinterpret_cast<void**>(&picture_)))) {
    DeleteObject(bitmap);
    picture_ = nullptr;
  }
  return picture_ != nullptr;
}

void Picture::reset() {
  if (picture_) picture_->Release();
  picture_ = nullptr;
}

SIZE Picture::pixelSize(HDC dc) const {
  SIZE size{0, 0};
  if (!picture_) return size;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  // HIMETRIC is 1/100 mm; pictures are measured at the screen's resolution.
  size.cx = MulDiv(width, GetDeviceCaps(dc, LOGPIXELSX), 2540);
  size.cy = MulDiv(height, GetDeviceCaps(dc, LOGPIXELSY), 2540);
  return size;
}

HBITMAP Picture::bitmap() const {
  OLE_HANDLE handle = 0;
  short type = PICTYPE_NONE;
  if (!picture_ || FAILED(picture_->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture_->get_Handle(&handle)))
    return nullptr;
  return reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
}

void Picture::drawStretched(HDC dc, const RECT& target) const {
  if (!picture_) return;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  // The source starts at y = height with a negative height because HIMETRIC runs upward. This
  // draws the picture the right way up.
  picture_->Render(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, height,
                   width, -height, nullptr);
}

}  // namespace brimwell

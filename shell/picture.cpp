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
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return false;
  }
  HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&picture_));
  stream->Release();
  if (FAILED(hr)) picture_ = nullptr;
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

void Picture::drawStretched(HDC dc, const RECT& target) const {
  if (!picture_) return;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  picture_->Render(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0,
                   height, width, -height, nullptr);
}

}  // namespace brimwell

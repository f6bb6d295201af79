#include "shell/surface.h"

namespace brimwell {

Surface::~Surface() {
  if (brush_) DeleteObject(brush_);
  if (dc_) {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

void Surface::create(HWND window, const Picture& background, const Scaling& scale) {
  RECT client;
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  dc_ = CreateCompatibleDC(screen);
  bitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(window, screen);
  previous_ = SelectObject(dc_, bitmap_);
  FillRect(dc_, &client, GetSysColorBrush(COLOR_3DFACE));
  const SIZE picture = background.pixelSize(dc_);
  const SIZE size = scale.background(picture, {client.right, client.bottom});
  if (size.cx != picture.cx || size.cy != picture.cy) {  // smooth where the picture grows
    SetStretchBltMode(dc_, HALFTONE);
    SetBrushOrgEx(dc_, 0, 0, nullptr);
  }
  background.drawStretched(dc_, RECT{0, 0, size.cx, size.cy});
  // Line1: across the full width at the top edge, in the default line
  // colour, as thick as the scaling makes a one-pixel line.
  RECT line{0, 0, client.right, scale(1)};
  FillRect(dc_, &line, GetSysColorBrush(COLOR_WINDOWTEXT));
  refreshBrush();
}

void Surface::print(const std::wstring& text, HFONT font) {
  HGDIOBJ old = SelectObject(dc_, font);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, GetSysColor(COLOR_WINDOWTEXT));
  TextOutW(dc_, 0, printY_, text.c_str(), static_cast<int>(text.size()));
  TEXTMETRICW metrics;
  GetTextMetricsW(dc_, &metrics);
  printY_ += metrics.tmHeight + metrics.tmExternalLeading;
  SelectObject(dc_, old);
  refreshBrush();
}

void Surface::paint(HDC target, const RECT& area) const {
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_, area.left, area.top,
         SRCCOPY);
}

void Surface::refreshBrush() {
  if (brush_) DeleteObject(brush_);
  brush_ = CreatePatternBrush(bitmap_);
}

}  // namespace brimwell

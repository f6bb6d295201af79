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

void Surface::create(HWND window, const Picture& background) {
  RECT client;
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  dc_ = CreateCompatibleDC(screen);
  bitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(window, screen);
  previous_ = SelectObject(dc_, bitmap_);
  FillRect(dc_, &client, GetSysColorBrush(COLOR_3DFACE));
  background.drawUnscaled(dc_);
  // Line1: across the full width at the top edge, in the default line colour.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ oldPen = SelectObject(dc_, pen);
  MoveToEx(dc_, 0, 0, nullptr);
  LineTo(dc_, client.right, 0);
  SelectObject(dc_, oldPen);
  DeleteObject(pen);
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

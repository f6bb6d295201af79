#include "shell/surface.h"

#include "shell/theme.h"

namespace brimwell {

Surface::~Surface() {
  if (brush_) DeleteObject(brush_);
  if (dc_) {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

void Surface::create(HWND window, const Picture& background, const Scaling& scale, std::span<const RECT> panels) {
  window_ = window;
  background_ = &background;
  dpi_ = scale.dpi();
  panels_.assign(panels.begin(), panels.end());
  RECT client;
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  dc_ = CreateCompatibleDC(screen);
  bitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(window, screen);
  previous_ = SelectObject(dc_, bitmap_);
  drawBase();
  refreshBrush();
}

void Surface::clear() {
  drawBase();
  printY_ = 0;
  refreshBrush();
  // The transparent labels paint with the surface's brush: they follow.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Surface::drawBase() {
  const Scaling scale(dpi_);
  RECT client;
  GetClientRect(window_, &client);
  // In high contrast the theme's plain colours stand in for the picture and
  // the panels: every text then reads as the theme means it to.
  const bool plain = highContrastOn();
  FillRect(dc_, &client, GetSysColorBrush(plain ? COLOR_WINDOW : COLOR_3DFACE));
  if (!plain) {
    const SIZE picture = background_->pixelSize(dc_);
    const SIZE size = scale.background(picture, {client.right, client.bottom});
    if (size.cx != picture.cx || size.cy != picture.cy) {  // smooth where the picture grows
      SetStretchBltMode(dc_, HALFTONE);
      SetBrushOrgEx(dc_, 0, 0, nullptr);
    }
    background_->drawStretched(dc_, RECT{0, 0, size.cx, size.cy});
  }
  // Line1: across the full width at the top edge, in the default line
  // colour, as thick as the scaling makes a one-pixel line.
  RECT line{0, 0, client.right, scale(1)};
  FillRect(dc_, &line, GetSysColorBrush(COLOR_WINDOWTEXT));
  HBRUSH fill = CreateSolidBrush(panelColour());
  HPEN edge = CreatePen(PS_SOLID, 1, panelColour());
  HGDIOBJ oldBrush = SelectObject(dc_, fill), oldPen = SelectObject(dc_, edge);
  for (const RECT& p : panels_)
    RoundRect(dc_, scale(p.left), scale(p.top), scale(p.right), scale(p.bottom), scale(8), scale(8));
  SelectObject(dc_, oldBrush);
  SelectObject(dc_, oldPen);
  DeleteObject(fill);
  DeleteObject(edge);
}

namespace {

// The first line of `text` that fits `width` and the rest after it.
std::size_t lineBreak(HDC dc, const std::wstring& text, int width) {
  auto fits = [&](std::size_t length) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(length), &size);
    return size.cx <= width;
  };
  if (fits(text.size())) return text.size();
  if (std::size_t colon = text.find(L": "); colon != std::wstring::npos && fits(colon + 1)) return colon + 1;
  std::size_t cut = 0;
  for (std::size_t space = text.find(L' ', 1); space != std::wstring::npos && fits(space);
       space = text.find(L' ', space + 1))
    cut = space;
  return cut ? cut : text.size();  // one word wider than the space: as it is
}

}  // namespace

void Surface::print(const std::wstring& text, HFONT font, int width) {
  HGDIOBJ old = SelectObject(dc_, font);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, printedTextColour());
  TEXTMETRICW metrics;
  GetTextMetricsW(dc_, &metrics);
  std::wstring rest = text;
  do {
    const std::size_t cut = lineBreak(dc_, rest, width);
    TextOutW(dc_, 0, printY_, rest.c_str(), static_cast<int>(cut));
    printY_ += metrics.tmHeight + metrics.tmExternalLeading;
    const std::size_t next = rest.find_first_not_of(L' ', cut);
    rest.erase(0, next == std::wstring::npos ? rest.size() : next);
  } while (!rest.empty());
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

#pragma once
// The window's persistent surface: an off-screen copy of the client area
// with the background picture, the top line, the panels behind the labels
// and the lines printed on it, from which the window repaints itself.
#include <windows.h>

#include <climits>
#include <span>
#include <string>
#include <vector>

#include "shell/layout.h"
#include "shell/picture.h"

namespace brimwell {

class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  // The background covers the client area at the display's scaling; the
  // panels (design pixels) stand on it, each a calm dark field behind an
  // orange label, which the picture's light sky would not let anyone read.
  // `background` must live as long as the surface.
  void create(HWND window, const Picture& background, const Scaling& scale, std::span<const RECT> panels);
  // Takes every printed line off and starts printing at the top again, and
  // repaints the window; the picture and panels follow the colour theme in
  // force now (in high contrast: the theme's plain colours, no picture).
  void clear();
  // Prints text at the print position (top left, then downwards), in as
  // many lines as it needs to stay within `width` pixels: a line breaks
  // after a colon where that fits, otherwise between words.
  void print(const std::wstring& text, HFONT font, int width = INT_MAX);
  void paint(HDC target, const RECT& area) const;
  // A brush of the surface for controls that must look transparent: set
  // its origin to minus the control's position before painting with it.
  HBRUSH brush() const { return brush_; }

 private:
  void drawBase();
  void refreshBrush();
  HWND window_ = nullptr;
  const Picture* background_ = nullptr;
  int dpi_ = 96;
  std::vector<RECT> panels_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  HBRUSH brush_ = nullptr;
  int printY_ = 0;
};

}  // namespace brimwell

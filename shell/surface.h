#pragma once
// The window's persistent surface: an off-screen copy of the client area
// with the background picture, the top line and whatever start-up printed,
// from which the window repaints itself.
#include <windows.h>

#include <climits>
#include <string>

#include "shell/layout.h"
#include "shell/picture.h"

namespace brimwell {

class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  // The background covers the client area at the display's scaling.
  void create(HWND window, const Picture& background, const Scaling& scale);
  // Prints text at the print position (top left, then downwards), in as
  // many lines as it needs to stay within `width` pixels: a line breaks
  // after a colon where that fits, otherwise between words.
  void print(const std::wstring& text, HFONT font, int width = INT_MAX);
  void paint(HDC target, const RECT& area) const;
  // A brush of the surface for controls that must look transparent: set
  // its origin to minus the control's position before painting with it.
  HBRUSH brush() const { return brush_; }

 private:
  void refreshBrush();
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  HBRUSH brush_ = nullptr;
  int printY_ = 0;
};

}  // namespace brimwell

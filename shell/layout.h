#pragma once
// Where the window's controls stand, in the design's pixels (at 96 DPI), and
// how the design follows the display's scaling (96, 120, 144, 192 DPI...):
// places, sizes, fonts, the surface's lines, the preview and the background
// all grow by DPI / 96, so the window looks the same at every scaling.
#include <windows.h>

#include <span>

namespace brimwell {

inline constexpr int kClientWidth = 616, kClientHeight = 417;

struct ControlSpec {
  int id;
  const wchar_t* windowClass;
  const wchar_t* text;
  int left, top, width, height;
  DWORD style;
  // The name a screen reader reads, where the control has no text of its own
  // that names it; set directly (shell/accessible_name.h).
  const wchar_t* accessibleName = nullptr;
};

// Every control, in the order of the screen: the lists and the buttons
// first (the Tab order), each label right before the box it names, as
// Windows reads labels.
std::span<const ControlSpec> controlSpecs();

// The panels behind the orange texts that stand on the background picture
// (the status line and the three labels): each label's visible place and 4
// pixels around it.
std::span<const RECT> labelPanels();

class Scaling {
 public:
  explicit Scaling(int dpi) : dpi_(dpi) {}
  int dpi() const { return dpi_; }
  int operator()(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }
  // The size to draw a background picture of `picture` pixels at: scaled
  // like the controls, and never smaller than the client area.
  SIZE background(SIZE picture, SIZE client) const;

 private:
  int dpi_;
};

}  // namespace brimwell

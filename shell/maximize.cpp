/*
 * Changes a window's style bits with the ANSI Get/SetWindowLong pair. SWP_FRAMECHANGED makes
 * Windows recompute the frame, because setting the style alone leaves the frame as drawn.
 */
#include "shell/maximize.h"

namespace brimwell {

void setWindowStyle(HWND window, DWORD bits, bool set) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  style = set ? (style | bits) : (style & ~bits);
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
  if (IsWindowVisible(window))
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace brimwell

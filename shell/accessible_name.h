#pragma once
// Names that a screen reader reads for a window or control, set directly:
// the lists have no visible label, the name boxes' labels say more than the
// boxes need, the Placement boxes share one row label each, and the main
// window's caption is padded with spaces. The control answers WM_GETOBJECT
// with the system's own accessible object, whose name alone is replaced.
#include <windows.h>

#include <string>

namespace brimwell {

// Gives `window` the accessible name `name` for as long as it lives (its
// client object, and for a top-level window its window object too).
void setAccessibleName(HWND window, const std::wstring& name);

// The answer to WM_GETOBJECT for a window named with setAccessibleName;
// 0 when it has no such name or another object is asked for (then the
// caller lets the default handling answer).
LRESULT accessibleNameObject(HWND window, WPARAM wParam, LPARAM lParam);

}  // namespace brimwell

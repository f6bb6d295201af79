#pragma once
#include <windows.h>

namespace brimwell {

// Sets or clears style bits of a window; a visible window's frame is redrawn.
void setWindowStyle(HWND window, DWORD bits, bool set);

}  // namespace brimwell

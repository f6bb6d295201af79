#pragma once
#include <windows.h>

#include <string>

namespace brimwell {

// Greys the window menu's Close command and moves it off SC_CLOSE, so that
// Windows disables the title bar's close button too. Returns the command's
// text as it was.
std::string disableCloseCommand(HWND window);

}  // namespace brimwell

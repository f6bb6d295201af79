#ifdef _WIN32
#include <windows.h>

#include "platform/console.h"
#include "platform/windows_text.h"

namespace brimwell {

bool isTerminal(StandardStream stream) {
  HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  // The NUL device is a character device too; only a console has a mode.
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

bool sameFileName(std::string_view a, std::string_view b) {
  // The file system's own rule: ordinal comparison after upper-casing.
  std::wstring wa = widen(a), wb = widen(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace brimwell
#endif

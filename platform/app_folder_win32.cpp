/*
 * Finds the running program's folder on Windows from its module path, doubling the buffer until
 * the whole path fits.
 */
#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "platform/app_folder.h"
#include "platform/windows_text.h"

namespace brimwell {

std::string executableFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return ".";
    // A result equal to the buffer size means the path was cut off, so only a smaller result is
    // complete.
    if (n < buffer.size()) {
      std::wstring path(buffer.data(), n);
      std::size_t cut = path.find_last_of(L"\\/");
      return narrow(cut == std::wstring::npos ? L"." : path.substr(0, cut));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace brimwell
#endif

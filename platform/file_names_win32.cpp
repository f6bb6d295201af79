#ifdef _WIN32
#include <windows.h>

#include "platform/file_names.h"
#include "platform/windows_text.h"

namespace brimwell {

bool sameFileName(std::string_view a, std::string_view b) {
  // The file system's own rule: ordinal comparison after upper-casing.
  std::wstring wa = widen(a), wb = widen(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace brimwell
#endif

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

std::string fileNameKey(std::string_view name) {
  // The invariant upper case, the table CompareStringOrdinal folds by.
  std::wstring wide = widen(name);
  if (wide.empty()) return {};
  std::wstring upper(wide.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                                   upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) return narrow(wide);
  upper.resize(static_cast<std::size_t>(length));
  return narrow(upper);
}

}  // namespace brimwell
#endif

/*
 * Reads values from HKEY_LOCAL_MACHINE through the 32-bit view (KEY_WOW64_32KEY).
 * readValueNamedExactly enumerates every value to match a name with its letter case and turns any
 * value type into UTF-8 text; readTextValue asks Windows for the value by name and accepts only
 * REG_SZ and REG_EXPAND_SZ. Each function closes the key it opened and reports keyOpened once the
 * key opens, even when no value is then found.
 */
#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "platform/registry.h"
#include "platform/windows_text.h"

namespace brimwell {

bool systemHasRegistry() { return true; }

RegistryValue readValueNamedExactly(std::string_view keyPath, std::string_view valueName) {
  RegistryValue result;
  HKEY key = nullptr;
  const std::wstring wantedName = widen(valueName);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(keyPath).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return result;
  result.keyOpened = true;

  // Both buffers start small and grow only after ERROR_MORE_DATA; once grown they stay that size
  // for the following values.
  std::vector<wchar_t> name(256);
  std::vector<BYTE> data(512);
  // Every value of the key is visited; a run of errors other than "more
  // data" cannot go on for ever because the index always advances.
  for (DWORD index = 0; index < 100000; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    LONG status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_MORE_DATA) {  // read a long value whole
      // The name buffer grows to 32768 characters and the data buffer to the size the first call
      // reported plus 2 bytes, and the same index is read again.
      name.resize(32768);
      data.resize(dataSize + 2);
      nameLength = static_cast<DWORD>(name.size());
      dataSize = static_cast<DWORD>(data.size());
      status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
    }
    // A value that still can't be read is skipped and enumeration goes on with the next index.
    if (status != ERROR_SUCCESS) continue;
    // Exact comparison: a value named "PATH" does not match a wanted "Path".
    if (std::wstring_view(name.data(), nameLength) != wantedName) continue;
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
      // dataSize counts bytes, so it is halved to characters; trailing nulls are stripped, while
      // nulls inside a REG_MULTI_SZ stay: a\0b\0\0 becomes a\0b.
      std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()), dataSize / sizeof(wchar_t));
      while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
      result.value = narrow(text);
    } else {  // any other type: its bytes are taken as ANSI text
      std::string_view bytes(reinterpret_cast<const char*>(data.data()), dataSize);
      while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
      // The bytes are read in the system ANSI code page, first to learn the wide length, then
      // converted, then narrowed to UTF-8.
      int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(n), L'\0');
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
      result.value = narrow(wide);
    }
  }
  RegCloseKey(key);
  return result;
}

RegistryValue readTextValue(std::string_view keyPath, std::string_view valueName) {
  RegistryValue result;
  HKEY key = nullptr;
  const std::wstring wantedName = widen(valueName);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(keyPath).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return result;
  result.keyOpened = true;
  DWORD type = 0, size = 0;
  // The first query only learns type and size; values of another type or over 65536 bytes leave
  // the value empty.
  if (RegQueryValueExW(key, wantedName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size <= 65536) {
    std::vector<BYTE> data(size + sizeof(wchar_t));
    // If the value grew between the two queries, this call fails and the value stays empty.
    if (RegQueryValueExW(key, wantedName.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
      while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
      result.value = narrow(text);
    }
  }
  RegCloseKey(key);
  return result;
}

}  // namespace brimwell
#endif

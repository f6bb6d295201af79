/*
 * Converts text between UTF-8 and UTF-16 and from UTF-8 to the ANSI code page, and turns
 * GetLastError codes into short wording. Each conversion calls the Windows API twice, first with
 * no buffer to learn the length, then into a string of exactly that size, so no terminating null
 * is added.
 */
#ifdef _WIN32
#include "platform/windows_text.h"

#include <windows.h>

#include "platform/system_error.h"

namespace brimwell {

std::wstring widen(std::string_view utf8) {
  // Empty input returns at once, since a zero length makes the conversion call fail.
  if (utf8.empty()) return {};
  // Without flags, bytes that are not valid UTF-8 are replaced rather than refused.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::string toAnsi(std::string_view utf8) {
  std::wstring wide = widen(utf8);
  if (wide.empty()) return {};
  // "?" is the default character put in for characters the ANSI code page lacks.
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, "?", nullptr);
  std::string ansi(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), n, "?", nullptr);
  return ansi;
}

std::string describeWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return "access denied";
    case ERROR_FILE_NOT_FOUND:
      return "it does not exist";
    case ERROR_PATH_NOT_FOUND:
      return "a folder on the way does not exist";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "it is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "the disk is full";
    case ERROR_WRITE_PROTECT:
      return "the disk is write-protected";
    case ERROR_FILENAME_EXCED_RANGE:
      return "the name is too long";
    default:
      break;
  }
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address,
  // hence the cast of &text; it is released with LocalFree.
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (n && text) {
    message = narrow(std::wstring_view(text, n));
    // Line breaks, spaces and a final period are stripped so the message fits after "Can't
    // <action> <path>: ".
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
      message.pop_back();
  }
  if (text) LocalFree(text);
  // A code with no system message is given by its number: "Windows error 1234".
  if (message.empty()) message = "Windows error " + std::to_string(error);
  return message;
}

}  // namespace brimwell
#endif

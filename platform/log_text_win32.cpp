/*
 * On Windows, log timestamps use the user's regional short date and time formats, read as UTF-16
 * and narrowed, and log text goes to the ANSI code page.
 */
#ifdef _WIN32
#include <windows.h>

#include "platform/log_text.h"
#include "platform/windows_text.h"

namespace brimwell {

LogTimestamp currentLogTimestamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t date[128] = L"";
  wchar_t time[128] = L"";
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128);
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, 128);
  return {narrow(date), narrow(time)};
}

std::string toLogEncoding(std::string_view utf8) { return toAnsi(utf8); }

}  // namespace brimwell
#endif

#pragma once
// What the install log needs from the platform: today's date and the time
// in the user's formats, and the character set the log is written in.

#include <string>
#include <string_view>

namespace brimwell {

struct LogTimestamp {
  std::string date;  // the user's short date format, date only
  std::string time;  // the user's long time format, time only
};

// Windows: the user's regional settings. Elsewhere: the C library's locale
// (%x and %X), so set LC_TIME from the environment at start-up.
LogTimestamp currentLogTimestamp();

// Windows: the ANSI code page, "?" for what it lacks. Elsewhere: unchanged.
std::string toLogEncoding(std::string_view utf8);

}  // namespace brimwell

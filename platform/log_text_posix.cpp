/*
 * Off Windows, log timestamps come from strftime's %x and %X in local time, and log text stays
 * UTF-8 unchanged.
 */
#ifndef _WIN32
#include <ctime>

#include "platform/log_text.h"

namespace brimwell {
namespace {

std::string format(const char* pattern, const std::tm& when) {
  char buffer[128];
  // strftime returns 0 when the result won't fit 128 bytes, so that field comes out empty.
  std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &when);
  return std::string(buffer, n);
}

}  // namespace

LogTimestamp currentLogTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {format("%x", local), format("%X", local)};
}

std::string toLogEncoding(std::string_view utf8) { return std::string(utf8); }

}  // namespace brimwell
#endif

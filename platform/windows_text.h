#pragma once
// Text crossing to and from Windows: paths go as UTF-16, the log as ANSI.
#ifdef _WIN32

#include <string>
#include <string_view>

namespace brimwell {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
// The system's ANSI code page; characters it lacks become "?".
std::string toAnsi(std::string_view utf8);

}  // namespace brimwell

#endif

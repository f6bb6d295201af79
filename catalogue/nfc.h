#pragma once
// Unicode normalization form C for hat names. One letter can be written as
// one code point or as a base letter and combining marks ("é" or "e" and
// U+0301); macOS names files the second way, Windows the first, and the
// game shows both alike. Names are compared and written in form C so that
// one name never stands in the catalogue, or the game's menu, twice.

#include <string>
#include <string_view>

namespace brimwell {

// The text in normalization form C. Text that is not valid UTF-8 comes back
// unchanged.
std::string toNfc(std::string_view utf8);

}  // namespace brimwell

#pragma once
// Reads the face name of a TrueType font from the font file's own naming
// table, so the program needs no temporary files to learn it.

#include <optional>
#include <string>
#include <string_view>

namespace brimwell {

struct FontFace {
  std::string family;  // the name Windows lists the font under (UTF-8)
  int weight = 400;    // 400 regular, 700 bold
};

// Empty when the bytes are not a TrueType/OpenType font with a family name.
std::optional<FontFace> readFontFace(std::string_view fontFile);

}  // namespace brimwell

#pragma once
// Escaping of values written into the attachment table, and the checks that
// a value can be written into XML at all.

#include <string>
#include <string_view>

namespace brimwell {

enum class Charset {
  Utf8,   // the table is UTF-8: characters are written as they are
  Ascii,  // the table declares another 8-bit encoding: non-ASCII characters
          // are written as character references, which mean the same in any
};

std::string escapeText(std::string_view value, Charset charset);
// For a value written between `quote` characters (' or "), which it escapes.
std::string escapeAttribute(std::string_view value, Charset charset, char quote = '"');

// Empty when the text is valid UTF-8 without characters that XML 1.0
// forbids; otherwise a short description of the first problem.
std::string xmlTextProblem(std::string_view text);

}  // namespace brimwell

/*
 * Escapes values for the attachment table's XML and checks that a text is valid UTF-8 without
 * control characters; both escaping entry points share escape(), differing only in which quote it
 * must escape.
 */
#include "game/xml_text.h"

#include <cstdint>
#include <cstdio>

#include "fileio/ascii_text.h"

namespace brimwell {
namespace {

bool allowedInXml(char32_t code) {
  if (code < 0x20) return code == 0x9 || code == 0xA || code == 0xD;
  return code != 0xFFFE && code != 0xFFFF;
}

// `quote` is the attribute's quote character, or 0 for element text.
std::string escape(std::string_view value, Charset charset, char quote) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    char c = value[i];
    switch (c) {
      case '&':
        out += "&amp;";
        ++i;
        continue;
      case '<':
        out += "&lt;";
        ++i;
        continue;
      case '>':
        out += "&gt;";
        ++i;
        continue;
      case '"':
        // A quote other than the one around the value, and any quote in element text (quote 0),
        // stays as it is.
        out += quote == '"' ? "&quot;" : "\"";
        ++i;
        continue;
      case '\'':
        out += quote == '\'' ? "&apos;" : "'";
        ++i;
        continue;
      default:
        break;
    }
    // ASCII bytes, and every byte for a UTF-8 table, pass through unchanged; only an Ascii table
    // needs multibyte sequences decoded.
    if (static_cast<unsigned char>(c) < 0x80 || charset == Charset::Utf8) {
      out += c;
      ++i;
      continue;
    }
    char32_t code = 0;
    std::size_t length = decodeUtf8At(value, i, code);
    // A byte that starts no valid sequence becomes one '?', and the next byte is tried on its own.
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    char reference[16];
    // For example "é" (U+00E9, two bytes) is written as "&#xE9;", consuming both bytes.
    std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(code));
    out += reference;
    i += length;
  }
  return out;
}

}  // namespace

std::string escapeText(std::string_view value, Charset charset) { return escape(value, charset, 0); }

std::string escapeAttribute(std::string_view value, Charset charset, char quote) {
  return escape(value, charset, quote);
}

std::string xmlTextProblem(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    std::size_t length = decodeUtf8At(text, i, code);
    if (length == 0) return "it is not valid UTF-8 text";
    // Stricter than allowedInXml alone: tab, line feed and carriage return are refused too.
    if (!allowedInXml(code) || code < 0x20) return "it contains a control character";
    i += length;
  }
  return {};
}

}  // namespace brimwell

#include "game/xml_text.h"

#include <cstdint>
#include <cstdio>

namespace brimwell {
namespace {

// Decodes one UTF-8 sequence at `i`; returns its length, 0 if malformed.
std::size_t decodeUtf8(std::string_view s, std::size_t i, std::uint32_t& code) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  code = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMin[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool allowedInXml(std::uint32_t code) {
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
    if (static_cast<unsigned char>(c) < 0x80 || charset == Charset::Utf8) {
      out += c;
      ++i;
      continue;
    }
    std::uint32_t code = 0;
    std::size_t length = decodeUtf8(value, i, code);
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    char reference[16];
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
    std::uint32_t code = 0;
    std::size_t length = decodeUtf8(text, i, code);
    if (length == 0) return "it is not valid UTF-8 text";
    if (!allowedInXml(code) || code < 0x20) return "it contains a control character";
    i += length;
  }
  return {};
}

}  // namespace brimwell

#include "catalogue/catalogue_name.h"

#include <array>
#include <cstdio>
#include <vector>

#include "catalogue/hat_name.h"
#include "catalogue/nfc.h"
#include "fileio/ascii_text.h"
#include "platform/file_names.h"

namespace brimwell {
namespace {

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9 and LPT0-9, and COM and LPT
// with a superscript 1, 2 or 3: Windows opens the device for the name with
// any extension ("nul.jpg"), and for the name followed by spaces.
bool isDeviceName(std::string_view fileName) {
  std::string_view base = fileName.substr(0, fileName.find('.'));
  base = base.substr(0, base.find_last_not_of(' ') + 1);
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kDevices)
    if (equalsIgnoringAsciiCase(base, device)) return true;
  if (base.size() < 4 ||
      !(equalsIgnoringAsciiCase(base.substr(0, 3), "COM") || equalsIgnoringAsciiCase(base.substr(0, 3), "LPT")))
    return false;
  const std::string_view number = base.substr(3);
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" || number == "\xC2\xB2" ||
         number == "\xC2\xB3";
}

// Unicode's spaces (White_Space), which a name may not begin or end with:
// one there is as easily missed as an ASCII space.
bool isUnicodeSpace(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Characters that show nothing themselves but hide or reorder what follows
// (zero-width marks, bidirectional overrides and isolates, the byte order
// mark): a right-to-left override makes "Fez" + U+202E + "gpj.xom" read as "Fezmox.jpg".
bool isInvisibleFormatting(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// The code points of `text`, a byte that is not UTF-8 taken as itself.
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const std::size_t length = decodeUtf8At(text, at, c);
    out.push_back(length ? c : static_cast<unsigned char>(text[at]));
    at += length ? length : 1;
  }
  return out;
}

bool beginsOrEndsWithSpace(std::string_view text) {
  const std::vector<char32_t> codes = codePoints(text);
  return !codes.empty() && (isUnicodeSpace(codes.front()) || isUnicodeSpace(codes.back()));
}

std::string codePointName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string whatIsWrong(std::string_view fileName) {
  for (char c : fileName) {
    if (static_cast<unsigned char>(c) < 0x20) return "it holds a control character";
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return std::string("it holds ") + (c == '"' ? "a quotation mark" : "\"" + std::string(1, c) + "\"");
  }
  for (char32_t c : codePoints(fileName))
    if (isInvisibleFormatting(c)) return "it holds an invisible formatting character (" + codePointName(c) + ")";
  const std::string hat = Extract(fileName);
  if (hat.empty()) return "it has no hat name before its first dot";
  if (isDeviceName(fileName)) return "it is a Windows device name";
  if (fileName.back() == '.' || isUnicodeSpace(codePoints(fileName).back())) return "it ends in a dot or a space";
  if (beginsOrEndsWithSpace(hat)) return "its hat name \"" + hat + "\" begins or ends with a space";
  return "";
}

}  // namespace

std::string catalogueNameProblem(std::string_view fileName) {
  std::string why = fileName.empty() ? "it is empty" : whatIsWrong(fileName);
  if (why.empty()) return "";
  return "\"" + std::string(fileName) + "\" can't be a hat's file name: " + why + " (" +
         std::string(kCatalogueNameRule) + ").";
}

std::string catalogueName(std::string_view fileName) { return toNfc(fileName); }

bool sameCatalogueName(std::string_view a, std::string_view b) { return sameFileName(toNfc(a), toNfc(b)); }

void CatalogueNameIndex::add(std::string_view name, std::size_t value) {
  std::string normal = toNfc(name);
  byKey_[fileNameKey(normal)].emplace_back(std::move(normal), value);
}

std::optional<std::size_t> CatalogueNameIndex::find(std::string_view name) const {
  const std::string normal = toNfc(name);
  const auto bucket = byKey_.find(fileNameKey(normal));
  if (bucket == byKey_.end()) return std::nullopt;
  // The key narrows the search; the file system's own comparison decides.
  for (const auto& [known, value] : bucket->second)
    if (sameFileName(known, normal)) return value;
  return std::nullopt;
}

}  // namespace brimwell

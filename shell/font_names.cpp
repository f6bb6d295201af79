// Finding the face name in a TrueType file's name table (platform, encoding
// and language records, UTF-16 big-endian strings).
#include "shell/font_names.h"

#include <cstdint>

#include "fileio/ascii_text.h"
namespace brimwell {
namespace {

// Reads big-endian numbers from the font's bytes. u16 and u32 check no bounds, so callers test
// has() first.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Written so that at + n can't overflow. With 10 bytes, has(8, 2) is true, while has(8, 3) and
  // has(11, 0) are false.
  bool has(std::size_t at, std::size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
  std::uint32_t u16(std::size_t at) const { return (byte(at) << 8) | byte(at + 1); }
  std::uint32_t u32(std::size_t at) const { return (u16(at) << 16) | u16(at + 2); }
  std::string_view span(std::size_t at, std::size_t n) const { return bytes_.substr(at, n); }

 private:
  std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::string_view bytes_;
};

// Finds a table of the font's directory; returns its offset or 0.
std::size_t findTable(const Reader& r, const char tag[4], std::size_t& length) {
  if (!r.has(0, 12)) return 0;
  std::size_t count = r.u16(4);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t entry = 12 + 16 * i;
    if (!r.has(entry, 16)) return 0;
    if (r.span(entry, 4) == std::string_view(tag, 4)) {
      std::size_t offset = r.u32(entry + 8);
      length = r.u32(entry + 12);
      return r.has(offset, length) ? offset : 0;
    }
  }
  return 0;
}

// A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600. Any other unit is appended as it stands, and an odd last byte is ignored.
std::string fromUtf16be(const Reader& r, std::size_t at, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i + 1 < length; i += 2) {
    std::uint32_t unit = r.u16(at + i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      std::uint32_t low = r.u16(at + i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, unit);
  }
  return out;
}

// The family name (name id 1): Windows' own entry first, in US English if
// there is one, then the Macintosh Roman entry.
std::string familyName(const Reader& r) {
  std::size_t length = 0;
  std::size_t table = findTable(r, "name", length);
  // The name table holds the record count at +2 and the offset of its string storage at +4,
  // followed by 12-byte records from +6.
  if (!table || !r.has(table, 6)) return {};
  std::size_t count = r.u16(table + 2);
  std::size_t strings = table + r.u16(table + 4);
  std::string windows, windowsUs, mac;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t record = table + 6 + 12 * i;
    if (!r.has(record, 12)) break;
    std::uint32_t platform = r.u16(record), encoding = r.u16(record + 2), language = r.u16(record + 4);
    std::uint32_t nameId = r.u16(record + 6);
    std::size_t size = r.u16(record + 8), offset = strings + r.u16(record + 10);
    if (nameId != 1 || !r.has(offset, size)) continue;
    if (platform == 3 && (encoding == 1 || encoding == 0)) {
      std::string name = fromUtf16be(r, offset, size);
      // A later US English entry replaces an earlier one; for other languages the first one found
      // is kept.
      if (language == 0x409)
        windowsUs = name;
      else if (windows.empty())
        windows = name;
    } else if (platform == 1 && encoding == 0 && mac.empty()) {
      // Bytes from 0x80 up are dropped, not mapped, so only the ASCII part of a Macintosh Roman
      // name is kept.
      for (char c : r.span(offset, size))
        if (static_cast<unsigned char>(c) < 0x80) mac += c;
    }
  }
  return !windowsUs.empty() ? windowsUs : !windows.empty() ? windows : mac;
}

}  // namespace

std::optional<FontFace> readFontFace(std::string_view fontFile) {
  Reader r(fontFile);
  if (!r.has(0, 12)) return std::nullopt;
  std::uint32_t version = r.u32(0);
  // 0x00010000 marks TrueType outlines, OTTO marks CFF outlines, and true marks older Apple
  // TrueType fonts.
  if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
    return std::nullopt;
  FontFace face;
  face.family = familyName(r);
  if (face.family.empty()) return std::nullopt;
  std::size_t length = 0;
  std::size_t os2 = findTable(r, "OS/2", length);
  // The weight class sits at offset 4 of OS/2; if the table is too short for it, the weight stays
  // 400.
  if (os2 && length >= 6) face.weight = static_cast<int>(r.u16(os2 + 4));
  return face;
}

}  // namespace brimwell

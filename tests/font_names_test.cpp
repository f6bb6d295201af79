/*
 * Checks how readFontFace picks a family name and weight. fontWith builds font bytes in memory: a
 * 12-byte sfnt header, one 16-byte table directory entry, then a 'name' table whose records point
 * into a string area after them. This lets each test choose which name records exist and in what
 * order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "shell/font_names.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

// A minimal font file: the sfnt header, a table directory and a 'name'
// table holding the given records (platform, encoding, language, id, text).
struct NameRecord {
  std::uint16_t platform, encoding, language, id;
  std::string text;  // already in the record's encoding
};

// Big-endian 16 bits that keeps only the low 16 bits of v, so be32 is built from its two halves.
std::string be16(std::uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }
// Each byte becomes a zero byte followed by itself, which is UTF-16BE only for ASCII input.
std::string utf16be(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += be16(static_cast<unsigned char>(c));
  return out;
}

std::string fontWith(const std::vector<NameRecord>& records) {
  // The name table header holds format 0, the record count and the string area's offset: 6 bytes
  // plus 12 per record, so 18 for one record.
  std::string strings, table = be16(0) + be16(static_cast<std::uint32_t>(records.size())) +
                               be16(static_cast<std::uint32_t>(6 + 12 * records.size()));
  for (const NameRecord& r : records) {
    table += be16(r.platform) + be16(r.encoding) + be16(r.language) + be16(r.id) +
             be16(static_cast<std::uint32_t>(r.text.size())) + be16(static_cast<std::uint32_t>(strings.size()));
    strings += r.text;
  }
  table += strings;
  // The name table starts at byte 28, after the header and the directory entry, and its checksum
  // is left zero.
  return be32(0x00010000) + be16(1) + be16(16) + be16(0) + be16(0) + "name" + be32(0) + be32(12 + 16) +
         be32(static_cast<std::uint32_t>(table.size())) + table;
}

TEST(FontNames, TakesTheWindowsFamilyNameInUsEnglishFirst) {
  auto face = readFontFace(fontWith({{1, 0, 0, 1, "Mac Name"},
                                     {3, 1, 0x407, 1, utf16be("German Name")},
                                     {3, 1, 0x409, 4, utf16be("Full Name Bold")},
                                     {3, 1, 0x409, 1, utf16be("Worms Face")}}));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->family, "Worms Face");
  // There is no table but 'name', and the weight comes out 400.
  EXPECT_EQ(face->weight, 400);
  // With only a Mac record, that record's text is the family.
  EXPECT_EQ(readFontFace(fontWith({{1, 0, 0, 1, "Mac Name"}}))->family, "Mac Name");
}

TEST(FontNames, AnythingElseGivesNoFace) {
  const std::string good = fontWith({{3, 1, 0x409, 1, utf16be("Face")}});
  // A 20-byte cut ends inside the directory entry, which runs to byte 28. Dropping 4 bytes cuts
  // the last string short, and a font with only name id 4 has no family name.
  for (const std::string& bad :
       {std::string(), std::string("not a font at all"), good.substr(0, 20), good.substr(0, good.size() - 4),
        fontWith({{3, 1, 0x409, 4, utf16be("Only a full name")}})})
    EXPECT_FALSE(readFontFace(bad)) << bad.size();
}

TEST(FontNames, TheShippedFontIsQuicksandBold) {
  const std::string path = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
  if (!test::exists(path)) {
    // CI installs the font, so there its absence is a fault, not a reason to skip.
    if (const char* ci = std::getenv("BRIMWELL_CI"); ci && std::string_view(ci) == "1")
      FAIL() << path << " is missing: install fonts-quicksand";
    GTEST_SKIP() << "fonts-quicksand is not installed here";
  }
  auto face = readFontFace(test::readFile(path));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->family, "Quicksand");
  EXPECT_EQ(face->weight, 700);
}

}  // namespace
}  // namespace brimwell

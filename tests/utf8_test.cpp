// Tests of the UTF-8 decoding that names, packs and the table's text share.
#include <gtest/gtest.h>

#include "fileio/ascii_text.h"

namespace brimwell {
namespace {

TEST(Utf8, OnlyWellFormedSequencesDecode) {
  struct Case {
    const char* what;
    std::string_view bytes;
    char32_t code;  // of the first sequence; 0 where it is refused
  };
  const Case cases[] = {
      {"ASCII", "A", U'A'},
      {"two bytes", "\xC3\xA9", U'\u00E9'},
      {"three bytes", "\xE2\x82\xAC", U'\u20AC'},
      {"four bytes", "\xF0\x9F\x8E\xA9", U'\U0001F3A9'},
      {"the last code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
      {"past the last code point", "\xF4\x90\x80\x80", 0},
      {"an overlong slash", "\xC0\xAF", 0},
      {"an overlong three bytes", "\xE0\x80\xAF", 0},
      {"a surrogate", "\xED\xA0\x80", 0},
      {"cut short", "\xE2\x82", 0},
      {"a lone continuation byte", "\x80", 0},
      {"a lead byte without its continuation", "\xC3(", 0},
      {"a five-byte lead", "\xF8\x88\x80\x80\x80", 0},
  };
  for (const Case& c : cases) {
    char32_t code = 0;
    // decodeUtf8At returns the length of the sequence at offset 0, or 0 when it refuses it; the
    // expectation reads `code` only after an accepted sequence, so whatever a refusal leaves in it
    // is never checked.
    const std::size_t length = decodeUtf8At(c.bytes, 0, code);
    EXPECT_EQ(length == 0 ? char32_t{0} : code, c.code) << c.what;
    // Each case holds exactly one sequence, so an accepted one must be consumed whole and a
    // refused one must consume nothing.
    EXPECT_EQ(length, c.code == 0 ? 0 : c.bytes.size()) << c.what;
    EXPECT_EQ(isValidUtf8(c.bytes), c.code != 0) << c.what;
    // Wrapping the bytes in ASCII proves that a bad sequence is caught in the middle of a text and
    // that a good one ends where its neighbours begin.
    EXPECT_EQ(isValidUtf8(std::string("ok ") + std::string(c.bytes) + " ok"), c.code != 0) << c.what;
  }
  EXPECT_TRUE(isValidUtf8(""));
}

}  // namespace
}  // namespace brimwell

// Tests of the model check: a table of files that pass and of each rule a file
// can break.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/model_check.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The smallest good model: header, one type record, the two tag blocks, an
// empty string table and the first container's tag.
std::string minimal() { return demo::modelContainer("").substr(0, 64 + 64 + 2 * 16 + 12 + 4); }

// A good model whose string table holds "" and "Fez": 2 offsets, 5 bytes.
constexpr std::size_t kStrings = 64 + 64 + 2 * 16;
std::string withStrings() {
  std::string m = minimal().substr(0, kStrings + 12);
  put32(m, kStrings + 4, 2);
  put32(m, kStrings + 8, 5);
  m += std::string("\0\0\0\0\1\0\0\0", 8) + std::string("\0Fez\0", 5) + "CTNR" + std::string(40, '\0');
  return m;
}

// A good model with two types of 1 and 2 instances, three containers.
std::string twoTypes() {
  std::string m = minimal();
  std::string second = m.substr(64, 64);
  put32(second, 8, 2);
  m.insert(128, second);
  put32(m, 24, 2);
  put32(m, 28, 3);
  put32(m, 32, 3);
  return m;
}

std::string with(std::string bytes, const std::function<void(std::string&)>& change) {
  change(bytes);
  return bytes;
}

TEST(ModelCheck, EachRuleBrokenOnceIsNamed) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;  // "" for a good model
  };
  const std::size_t tags = 64 + 64;
  const Case cases[] = {
      {"the smallest good model", minimal(), ""},
      {"two types", twoTypes(), ""},
      {"the older mark", with(minimal(), [](std::string& m) { m[7] = 1; }), ""},
      {"with content after the tags", demo::modelContainer("hat", 4096), ""},
      {"empty", "", "it is empty"},
      {"shorter than a header", minimal().substr(0, 63), "it is shorter than a model's 64-byte header"},
      {"a picture", with(minimal(), [](std::string& m) { m.replace(0, 4, "\xFF\xD8\xFF\xE0"); }),
       "it does not start with MOIK"},
      {"lower-case magic", with(minimal(), [](std::string& m) { m[0] = 'm'; }), "it does not start with MOIK"},
      {"another mark", with(minimal(), [](std::string& m) { m[7] = 3; }),
       "its bytes 4 to 7 are not the mark 00 00 00 02"},
      {"a mark in the wrong byte order", with(minimal(), [](std::string& m) { m[4] = 2, m[7] = 0; }),
       "its bytes 4 to 7 are not the mark 00 00 00 02"},
      {"no types", with(minimal(), [](std::string& m) { put32(m, 24, 0); }),
       "its type count 0 is not between 1 and 4096"},
      {"too many types", with(minimal(), [](std::string& m) { put32(m, 24, 4097); }),
       "its type count 4097 is not between 1 and 4096"},
      {"root index 0", with(minimal(), [](std::string& m) { put32(m, 32, 0); }),
       "its root container 0 is not one of its 1 containers"},
      {"root index past the containers", with(minimal(), [](std::string& m) { put32(m, 32, 2); }),
       "its root container 2 is not one of its 1 containers"},
      {"cut inside the tags", minimal().substr(0, tags + 20),
       "it is cut short: 148 bytes, where its header needs at least 172"},
      {"cut after its tags", minimal().substr(0, tags + 32),
       "it is cut short: 160 bytes, where its header needs at least 172"},
      {"more types than the file holds", with(minimal(), [](std::string& m) { put32(m, 24, 4096); }),
       "it is cut short: 176 bytes, where its header needs at least 262252"},
      {"a string table", withStrings(), ""},
      {"cut inside the offsets", withStrings().substr(0, kStrings + 16),
       "it is cut short: 176 bytes, inside its string table, which ends at byte 185"},
      {"cut inside the strings", withStrings().substr(0, kStrings + 22),
       "it is cut short: 182 bytes, inside its string table, which ends at byte 185"},
      {"cut where the string table ends", withStrings().substr(0, kStrings + 25),
       "it is cut short: 185 bytes, where its containers should follow its string table"},
      {"cut inside the container tag", withStrings().substr(0, kStrings + 27),
       "it is cut short: 187 bytes, where its containers should follow its string table"},
      {"a string table larger than the file", with(withStrings(), [](std::string& m) { put32(m, kStrings + 8, 0xFFFFFFFF); }),
       "it is cut short: 229 bytes, inside its string table, which ends at byte 4294967475"},
      {"something else after the string table", with(withStrings(), [](std::string& m) { m[kStrings + 25] = 'X'; }),
       "its string table is not followed by a container (CTNR)"},
      {"a record without TYPE", with(twoTypes(), [](std::string& m) { m[128] = 'X'; }),
       "its type record 2 does not start with TYPE"},
      {"instances that do not add up", with(twoTypes(), [](std::string& m) { put32(m, 128 + 8, 1); }),
       "its type records count 2 objects, but its header 3 containers"},
      {"no GUID", with(minimal(), [](std::string& m) { m[tags] = 'g'; }), "it has no GUID tag after its type records"},
      {"no SCHM", with(minimal(), [](std::string& m) { m[tags + 16] = 's'; }), "it has no SCHM tag after GUID"},
      {"no STRS", with(minimal(), [](std::string& m) { m[tags + 32] = 's'; }), "it has no STRS tag after SCHM"},
      {"a tag off its block", with(minimal(), [](std::string& m) { m.replace(tags + 32, 5, "\0STRS", 5); }),
       "it has no STRS tag after SCHM"},
      {"the tags in another order",
       with(minimal(), [](std::string& m) { m.replace(tags, 4, "SCHM"), m.replace(tags + 16, 4, "GUID"); }),
       "it has no GUID tag after its type records"},
  };
  for (const Case& c : cases) EXPECT_EQ(modelProblem(c.bytes), c.problem) << c.what;
}

TEST(ModelCheck, AFileIsNamedWithTheFirstRuleItBreaks) {
  test::ScratchDir dir;
  FileSystem& fs = platformFileSystem();
  test::writeFile(dir / "Fez.xom", "GIF89a" + std::string(100, '\0'));
  test::writeFile(dir / "Good.xom", demo::modelContainer("a large model", 1 << 20));
  test::writeFile(dir / "Half.xom", withStrings().substr(0, kStrings + 22));
  // Counts that claim gigabytes are measured against the file, not read.
  std::string huge = withStrings();
  put32(huge, kStrings + 4, 0xFFFFFFFF);
  test::writeFile(dir / "Huge.xom", huge);
  EXPECT_EQ(checkModelFile(fs, dir / "Fez.xom").message(),
            "Fez.xom is not a model the game can load: it does not start with MOIK");
  EXPECT_EQ(checkModelFile(fs, dir / "Half.xom").message(),
            "Half.xom is not a model the game can load: it is cut short: 182 bytes, inside its string "
            "table, which ends at byte 185");
  EXPECT_EQ(checkModelFile(fs, dir / "Huge.xom").message(),
            "Huge.xom is not a model the game can load: it is cut short: 229 bytes, inside its string "
            "table, which ends at byte 17179869357");
  EXPECT_TRUE(checkModelFile(fs, dir / "Good.xom").ok());
  Status missing = checkModelFile(fs, dir / "Gone.xom");
  EXPECT_NE(missing.message().find("Gone.xom"), std::string::npos) << missing.message();
}

// The check reads the header, the type records, the tags and the string
// table, not the containers: three reads, each as far as the last one says.
TEST(ModelCheck, ReadsOnlyWhatItNeeds) {
  test::ScratchDir dir;
  test::writeFile(dir / "Big.xom", demo::modelContainer("a large model", 1 << 20));
  test::FaultyFileSystem fs(platformFileSystem());
  long reads = 0;
  fs.failWhen([&](test::Op op, const std::string&) { return op == test::Op::Read && ++reads > 3; });
  EXPECT_TRUE(checkModelFile(fs, dir / "Big.xom").ok());
}

}  // namespace
}  // namespace brimwell

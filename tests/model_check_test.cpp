// Tests of the model check's frame rules (header, type records, blocks and
// string table): a table of files that pass and of each rule a file can
// break. The containers' rules are model_reader_test.cpp's.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>

#include "game/model_check.h"
#include "model/xom_model.h"
#include "tests/allocation_limit.h"
#include "tests/model_writer.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

// Writes value at byte `at` in little-endian order; at + 3 must lie inside bytes.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads back what put32 writes: the loop starts at the highest byte and shifts each lower one in,
// so bytes 01 02 03 04 give 0x04030201.
std::uint32_t get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The writer's default "Fez" model, with no minimum size.
std::string good() { return test::modelBytes("Fez"); }

// bytes is taken by value, so each case edits its own copy of m and leaves m whole.
std::string with(std::string bytes, const std::function<void(std::string&)>& change) {
  change(bytes);
  return bytes;
}

// "" when the reader accepts the bytes, else its refusal.
std::string problemOf(std::string_view bytes) {
  auto model = readXomModel(bytes, "Fez.xom");
  return model ? "" : model.message();
}

// Each case breaks one rule of an otherwise good model, so the message must name that rule and no
// earlier one.
TEST(ModelCheck, EachFrameRuleBrokenOnceIsNamed) {
  const std::string m = good();
  // Offset of the STRS tag. The expected messages show the string table's length at strings + 8
  // and its 5 string offsets of 4 bytes from strings + 12. Its 35 bytes of characters follow: "",
  // "world", "Fez", "Fez picture" and "Fez surface", each with a closing zero, give 1 + 6 + 4 + 12
  // + 12 = 35.
  const std::size_t strings = m.find("STRS");
  // Type records are 64 bytes each from byte 64, just past the header, and the GUID tag follows
  // them, so the tag's offset gives their count.
  const std::size_t types = (m.find("GUID") - 64) / 64;
  const std::string lead = "Fez.xom is not a model the game can load: ";
  const std::string size = std::to_string(m.size());
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;  // "" for a good model
  };
  // The header fields changed below are the type count at 24, the container count at 28 and the
  // root container at 32. Root 2 is a real container, the world node, but not XGraphSet. The 4096
  // types alone need 64 + 4096 × 64 = 262208 bytes, far more than the file. Setting string 1's
  // offset to 36 puts it past the 35 bytes of characters.
  const Case cases[] = {
      {"a good model", m, ""},
      {"empty", "", lead + "it is empty"},
      {"shorter than a header", m.substr(0, 63), lead + "it is shorter than a model's 64-byte header"},
      {"a picture", with(m, [](std::string& b) { b.replace(0, 4, "\xFF\xD8\xFF\xE0"); }),
       lead + "it does not start with MOIK"},
      {"lower-case magic", with(m, [](std::string& b) { b[0] = 'm'; }), lead + "it does not start with MOIK"},
      {"another mark", with(m, [](std::string& b) { b[7] = 3; }),
       lead + "its bytes 4 to 7 are not the mark 00 00 00 02"},
      {"a mark in the wrong byte order", with(m, [](std::string& b) { b[4] = 2, b[7] = 0; }),
       lead + "its bytes 4 to 7 are not the mark 00 00 00 02"},
      {"no types", with(m, [](std::string& b) { put32(b, 24, 0); }),
       lead + "its type count 0 is not between 1 and 4096"},
      {"too many types", with(m, [](std::string& b) { put32(b, 24, 4097); }),
       lead + "its type count 4097 is not between 1 and 4096"},
      {"root index 0", with(m, [](std::string& b) { put32(b, 32, 0); }),
       lead + "its root container 0 is not one of its 15 containers"},
      {"root index past the containers", with(m, [](std::string& b) { put32(b, 32, 16); }),
       lead + "its root container 16 is not one of its 15 containers"},
      {"a root that is not the contents", with(m, [](std::string& b) { put32(b, 32, 2); }),
       lead + "its root container 2 is not the model's contents (XGraphSet)"},
      {"cut inside the blocks", m.substr(0, strings - 4),
       lead + "it is cut short: " + std::to_string(strings - 4) + " bytes, where its header needs at least " +
           std::to_string(strings + 12)},
      {"more types than the file holds", with(m, [](std::string& b) { put32(b, 24, 4096); }),
       lead + "it is cut short: " + size + " bytes, where its header needs at least 262252"},
      {"cut inside the string table", m.substr(0, strings + 20),
       lead + "it is cut short: " + std::to_string(strings + 20) +
           " bytes, inside its string table, which ends at byte " + std::to_string(strings + 12 + 5 * 4 + 35)},
      {"a string table claiming gigabytes", with(m, [&](std::string& b) { put32(b, strings + 8, 0xFFFFFFFF); }),
       lead + "it is cut short: " + size + " bytes, inside its string table, which ends at byte " +
           std::to_string(strings + 12 + 5 * 4 + 0xFFFFFFFFull)},
      {"containers claiming gigabytes",
       with(m,
            [&](std::string& b) {
              // Claims 0xF0000000 containers where 15 are written.
              put32(b, 28, 0xF0000000);
              const std::size_t last = 64 + (types - 1) * 64 + 8;  // the last type's instances, so that they add up
              // Raises the last type's instances, the transform's, by 0xF0000000 - 15. The type
              // records then sum to 0xF0000000 and pass the add-up rule, so the reader reaches the
              // parts and finds the 16th missing.
              put32(b, last, 0xF0000000u - 15 + get32(b, last));
            }),
       "Fez.xom is cut short: its 16th part (a transform) runs past the end of the file"},
      {"containers numbered up to the last 32-bit number",
       with(m,
            [&](std::string& b) {
              // The largest count a 32-bit field holds, adjusted the same way; the refusal must
              // match the 0xF0000000 case.
              put32(b, 28, 0xFFFFFFFF);
              const std::size_t last = 64 + (types - 1) * 64 + 8;
              put32(b, last, 0xFFFFFFFFu - 15 + get32(b, last));
            }),
       "Fez.xom is cut short: its 16th part (a transform) runs past the end of the file"},
      {"a string past the table", with(m, [&](std::string& b) { put32(b, strings + 12 + 4, 36); }),
       lead + "its string 1 starts past the end of its string table"},
      {"a record without TYPE", with(m, [](std::string& b) { b[128] = 'X'; }),
       lead + "its type record 2 does not start with TYPE"},
      {"instances that do not add up", with(m, [](std::string& b) { put32(b, 28, 14); }),
       lead + "its type records count 15 objects, but its header 14 containers"},
      {"no GUID", with(m, [&](std::string& b) { b[64 + types * 64] = 'g'; }),
       lead + "it has no GUID tag after its type records"},
      {"no SCHM", with(m, [&](std::string& b) { b[strings - 16] = 's'; }), lead + "it has no SCHM tag after GUID"},
      {"no STRS", with(m, [&](std::string& b) { b[strings] = 's'; }), lead + "it has no STRS tag after SCHM"},
  };
  // Counts that claim gigabytes are measured against the file: memory is
  // never set aside for more than it holds.
  test::AllocationLimit limit(16 << 20);
  // Every case runs under the 16 MB limit; a bad_alloc fails only that case, by name, and the loop
  // goes on.
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(problemOf(c.bytes), c.problem) << c.what;
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << c.what << ": the check asked for more than 16 MB at once, more than the file holds";
    }
  }
}

// Checks files on disk through the platform file system: each message is named after the file,
// whatever its contents.
TEST(ModelCheck, AFileIsNamedWithWhatIsWrong) {
  test::ScratchDir dir;
  FileSystem& fs = platformFileSystem();
  // Picture bytes under a model's name are refused at the magic.
  test::writeFile(dir / "Fez.xom", "GIF89a" + std::string(100, '\0'));
  // At least 1 << 20 bytes, so a large model is accepted too.
  test::writeFile(dir / "Good.xom", test::modelBytes("a large model", 1 << 20));
  test::ModelRecipe half;
  const test::WrittenModel whole = test::writeModel(half);
  // Ends 10 bytes into the 8th part, the picture.
  test::writeFile(dir / "Half.xom", whole.bytes.substr(0, whole.parts[7].offset + 10));
  EXPECT_EQ(checkModelFile(fs, dir / "Fez.xom").message(),
            "Fez.xom is not a model the game can load: it does not start with MOIK");
  EXPECT_EQ(checkModelFile(fs, dir / "Half.xom").message(),
            "Half.xom is cut short: its 8th part (a picture) runs past the end of the file");
  // A picture whose list of strides claims a gigabyte: measured against the
  // file, never set aside.
  std::string huge = whole.bytes;
  // Offset of the count of the picture's strides; the ASSERT checks it holds the single level's
  // count 1 before the byte is changed.
  const std::size_t strides = whole.parts[7].offset + 7 + 1 + 4 * 2;  // after its mark, name and sizes
  ASSERT_EQ(huge[strides], '\x01');
  // One byte becomes four, so every later byte moves three places on and the file grows by three.
  huge.replace(strides, 1, "\xFF\xFF\xFF\x0F");
  test::writeFile(dir / "Huge.xom", huge);
  try {
    // Scoped to the try so only this one check is measured.
    test::AllocationLimit limit(16 << 20);
    EXPECT_EQ(checkModelFile(fs, dir / "Huge.xom").message(),
              "Huge.xom is cut short: its 8th part (a picture) runs past the end of the file");
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "the check of Huge.xom asked for more than 16 MB at once, more than the file holds";
  }
  EXPECT_TRUE(checkModelFile(fs, dir / "Good.xom").ok());
  // A missing file need only be named in the message; its wording is left open.
  Status missing = checkModelFile(fs, dir / "Gone.xom");
  EXPECT_NE(missing.message().find("Gone.xom"), std::string::npos) << missing.message();
}

}  // namespace
}  // namespace brimwell

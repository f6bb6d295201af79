#pragma once
// The bytes of a model file as the game reads them: little-endian numbers,
// varints, GUIDs in Windows byte order, and the frame every model starts
// with (header, class records, the GUID and SCHM blocks, the string table).
// The containers follow the frame; whoever writes them knows their fields
// (xom_writer for a made hat, the tests' writer for its fixtures).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brimwell {

struct XomBytes {
  std::string out;
  void u8(std::uint8_t v) { out += static_cast<char>(v); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void f32(float v);
  void floats(std::initializer_list<float> values) {
    for (float v : values) f32(v);
  }
  void varint(std::uint32_t v);
  void zeros(std::size_t n) { out.append(n, '\0'); }
  void tag(const char* fourLetters) { out.append(fourLetters, 4); }
  // "8BE307A9-B705-4753-9D80-55F01B2122F8" as 16 bytes: u32, u16, u16, 8 bytes.
  void guid(std::string_view text);
  // "CTNR" and the three bytes the game's containers carry after it.
  void containerMark() {
    tag("CTNR");
    zeros(3);
  }
};

// One class record: the class, its version and how many containers of it
// the file holds (0 for an abstract base).
struct XomTypeRecord {
  std::string name;
  std::string guid;
  std::uint32_t version = 0;
  std::uint32_t count = 0;
};

// A record of a class Brimwell knows, its GUID from the class table.
XomTypeRecord xomTypeRecord(std::string_view name, std::uint32_t version, std::uint32_t count);

struct XomFrame {
  std::uint8_t fileVersion = 2;  // 1: an older file, without the GUID block
  std::vector<XomTypeRecord> classes;
  std::uint32_t rootContainer = 1;      // the XGraphSet's number
  std::vector<std::string> strings;     // strings[0] is the empty string
  std::uint32_t containers = 0;         // the sum of the records' counts unless set
};

// Writes the frame into `w`; the containers follow it.
void writeXomFrame(XomBytes& w, const XomFrame& frame);

}  // namespace brimwell

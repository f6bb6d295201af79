/*
 * Writes the game's model-file framing into a growing byte string. XomBytes appends numbers,
 * varints, tags and GUIDs, and writeXomFrame uses it to lay out the header, class records, blocks
 * and string table; the caller then appends the containers.
 */
#include "model/xom_frame_writer.h"

#include <bit>
#include <cstring>

#include "model/xom_classes.h"

namespace brimwell {

// u16, u32 and f32 copy the host's bytes as they are, which matches the file's order only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little, "numbers are copied as the file holds them");

void XomBytes::u16(std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void XomBytes::u32(std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void XomBytes::f32(float v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Seven bits a byte, low bits first, with the high bit set while more bytes follow: 300 becomes
// 0xAC 0x02, and 0 becomes a single zero byte.
void XomBytes::varint(std::uint32_t v) {
  do {
    const std::uint8_t low = v & 0x7F;
    v >>= 7;
    u8(static_cast<std::uint8_t>(low | (v ? 0x80 : 0)));
  } while (v);
}

void XomBytes::guid(std::string_view text) {
  auto hex = [&](std::size_t at, std::size_t digits) {
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + digits && i < text.size(); ++i) {
      const char c = text[i];
      // Or-ing with 0x20 lowercases letters, so hex digits of either case are read; positions past
      // the text's end are skipped.
      v = v * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
  };
  // Reading from positions 0, 9, 14, 19, 21 and 24 onward skips the dashes. The first three groups
  // are written as little-endian numbers and the last eight bytes in text order.
  u32(hex(0, 8));
  u16(static_cast<std::uint16_t>(hex(9, 4)));
  u16(static_cast<std::uint16_t>(hex(14, 4)));
  u8(static_cast<std::uint8_t>(hex(19, 2)));
  u8(static_cast<std::uint8_t>(hex(21, 2)));
  for (std::size_t i = 0; i < 6; ++i) u8(static_cast<std::uint8_t>(hex(24 + 2 * i, 2)));
}

XomTypeRecord xomTypeRecord(std::string_view name, std::uint32_t version, std::uint32_t count) {
  const XomClassInfo* info = findXomClass(name);
  return {std::string(name), info ? std::string(info->guid) : std::string(), version, count};
}

void writeXomFrame(XomBytes& w, const XomFrame& frame) {
  std::uint32_t containers = frame.containers;
  // A containers count that was set wins; otherwise the records' counts are summed.
  if (containers == 0)
    for (const XomTypeRecord& c : frame.classes) containers += c.count;
  const std::size_t start = w.out.size();
  w.tag("MOIK");
  w.zeros(3);
  w.u8(frame.fileVersion);
  w.zeros(16);
  w.u32(static_cast<std::uint32_t>(frame.classes.size()));
  w.u32(containers);
  w.u32(frame.rootContainer);
  // The header is padded to 64 bytes counted from where this frame began, so the frame can follow
  // bytes already in `w`.
  w.zeros(64 - (w.out.size() - start));
  for (const XomTypeRecord& c : frame.classes) {
    w.tag("TYPE");
    w.u32(c.version);
    w.u32(c.count);
    w.u32(0);
    w.guid(c.guid);
    std::string name = c.name;
    // Each name is padded with zeros or cut to exactly 32 bytes.
    name.resize(32, '\0');
    w.out += name;
  }
  if (frame.fileVersion >= 2) {
    w.tag("GUID");
    w.zeros(12);
  }
  w.tag("SCHM");
  w.u32(1);
  w.zeros(8);
  w.tag("STRS");
  w.u32(static_cast<std::uint32_t>(frame.strings.size()));
  std::string table;
  std::vector<std::uint32_t> offsets;
  for (const std::string& s : frame.strings) {
    // Each offset is a string's start in a table of zero-ended strings: {"", "Fez"} gives offsets
    // 0 and 1 and a table of 5 bytes.
    offsets.push_back(static_cast<std::uint32_t>(table.size()));
    table += s;
    table += '\0';
  }
  w.u32(static_cast<std::uint32_t>(table.size()));
  for (std::uint32_t o : offsets) w.u32(o);
  w.out += table;
}

}  // namespace brimwell

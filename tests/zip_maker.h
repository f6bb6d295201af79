#pragma once
// Small .zip archives made byte by byte, so that a test can give an entry
// any name, flag, size or check sum, right or wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimwell::test {

struct ZipEntry {
  ZipEntry(std::string entryName, std::string content, bool utf8 = true, bool deflated = false)
      : name(std::move(entryName)), data(std::move(content)), utf8Name(utf8), deflate(deflated) {}
  std::string name;  // as stored: UTF-8 or code page 437 bytes
  std::string data;
  bool utf8Name = true;  // the archive marks the name as UTF-8
  bool deflate = false;
  std::optional<std::uint32_t> crc;           // what the archive says; the true CRC when empty
  // The unpacked and packed sizes it says; the true ones when empty. Either
  // past 32 bits makes it a zip64 entry, its sizes in the zip64 extra field.
  std::optional<std::uint64_t> declaredSize;
  std::optional<std::uint64_t> declaredPackedSize;
  std::string extra;                          // the extra field, in both headers
};

// Info-ZIP's Unicode path extra field (0x7075) naming `headerName`'s entry
// `utf8Name`; `crc` is the header name's CRC unless given.
std::string unicodePathField(const std::string& headerName, const std::string& utf8Name,
                             std::optional<std::uint32_t> crc = std::nullopt);

std::string makeZip(const std::vector<ZipEntry>& entries);

}  // namespace brimwell::test

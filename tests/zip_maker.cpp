/*
 * Builds small ZIP archives in memory so tests can write any name, flag, size or CRC into an
 * entry. put16 and put32 append little-endian fields, and rawDeflate compresses an entry's data
 * with zlib. makeZip makes one pass over the entries. For each entry it appends a local header and
 * the stored bytes to the archive, and builds that entry's central directory record in a separate
 * string. It then appends the directory and the end record. unicodePathField builds extra-field
 * bytes that a caller puts into ZipEntry::extra.
 */
#include "tests/zip_maker.h"

#include <zlib.h>

namespace brimwell::test {
namespace {

// Keeps only the low 16 bits of v, low byte first, so 0x1234 is written as 34 12.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, so the signature 0x04034b50 comes out as the bytes 50 4b 03 04.
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::string rawDeflate(const std::string& data) {
  z_stream z{};
  // Negative window bits make zlib write raw deflate with no zlib header or trailer, which is the
  // form ZIP method 8 stores; deflateBound sizes the buffer for one Z_FINISH call.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // total_out is the number of bytes actually written, so this trims the bound down to the
  // compressed length.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

// Layout: tag 0x7075, data length, version 1, the four-byte CRC of the header name, then the UTF-8
// name.
std::string unicodePathField(const std::string& headerName, const std::string& utf8Name,
                             std::optional<std::uint32_t> crc) {
  std::string field;
  put16(field, 0x7075);
  // The 5 is the version byte plus the CRC, so a 6-byte name gives a length of 11.
  put16(field, static_cast<std::uint32_t>(5 + utf8Name.size()));
  field += '\x01';
  // A given crc replaces the header name's CRC, which lets a test write a field that does not
  // match its name.
  put32(field, crc.value_or(static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(headerName.data()), static_cast<uInt>(headerName.size())))));
  return field + utf8Name;
}

std::string makeZip(const std::vector<ZipEntry>& entries) {
  std::string archive, directory;
  for (const ZipEntry& e : entries) {
    // The CRC and the true size always come from the unpacked data; only the stored bytes and
    // their size depend on deflate.
    const std::string packed = e.deflate ? rawDeflate(e.data) : e.data;
    const auto trueCrc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    // General-purpose bit 11 marks the name as UTF-8.
    const std::uint32_t flag = e.utf8Name ? 1u << 11 : 0;
    const std::uint32_t method = e.deflate ? 8 : 0;
    const std::uint32_t crc = e.crc.value_or(trueCrc);
    const std::uint64_t fullSize = e.declaredSize.value_or(e.data.size());
    const std::uint64_t fullPacked = e.declaredPackedSize.value_or(packed.size());
    // 0xFFFFFFFF itself counts as zip64, because that value in a 32-bit field means the size is in
    // the zip64 field. A declared 5 GB size therefore sets both 32-bit sizes to 0xFFFFFFFF.
    const bool zip64 = fullSize >= 0xFFFFFFFF || fullPacked >= 0xFFFFFFFF;
    const auto size = static_cast<std::uint32_t>(zip64 ? 0xFFFFFFFF : fullSize);
    const auto packedSize = static_cast<std::uint32_t>(zip64 ? 0xFFFFFFFF : fullPacked);
    // The zip64 field goes after the entry's own extra bytes, and the same combined field is
    // written into both headers.
    std::string extra = e.extra;
    if (zip64) {  // the zip64 extra field: both sizes, 8 bytes each
      put16(extra, 0x0001);
      put16(extra, 16);
      // Uncompressed size first, then compressed, each split into its low and then its high 32
      // bits.
      for (std::uint64_t v : {fullSize, fullPacked}) {
        put32(extra, static_cast<std::uint32_t>(v));
        put32(extra, static_cast<std::uint32_t>(v >> 32));
      }
    }
    // Where this entry's local header starts; the central record stores it so readers can find the
    // entry.
    const auto offset = static_cast<std::uint32_t>(archive.size());
    // Local header: signature, version, flag, method, time, date, CRC, sizes, name and extra lengths.
    put32(archive, 0x04034b50);
    put16(archive, 20);
    put16(archive, flag);
    put16(archive, method);
    put16(archive, 0);
    put16(archive, 0x21);
    put32(archive, crc);
    put32(archive, packedSize);
    put32(archive, size);
    put16(archive, static_cast<std::uint32_t>(e.name.size()));
    put16(archive, static_cast<std::uint32_t>(extra.size()));
    archive += e.name + extra + packed;
    // Central directory record.
    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, flag);
    put16(directory, method);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, crc);
    put32(directory, packedSize);
    put32(directory, size);
    put16(directory, static_cast<std::uint32_t>(e.name.size()));
    put16(directory, static_cast<std::uint32_t>(extra.size()));
    // Comment length, disk number, internal and external attributes, all zero.
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += e.name + extra;
  }
  // The directory begins right after the last entry's data, and the end record points here.
  const auto directoryAt = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  // Both disk numbers are zero, and both entry counts are the same, because the archive is a
  // single disk.
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directoryAt);
  put16(archive, 0);
  return archive;
}

}  // namespace brimwell::test

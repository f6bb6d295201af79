/*
 * Fills minizip's 64-bit callback table so that it works on a std::string held by a ZipMemory,
 * whose position serves as the file pointer. Open hands back the opaque ZipMemory, so every other
 * callback receives it as its stream. Reads stop at the end of the bytes, writes overwrite and
 * then extend, and close and error report nothing.
 */
#include "catalogue/zip_in_memory.h"

#include <algorithm>
#include <cstring>

namespace brimwell {
namespace {

ZipMemory& memoryOf(voidpf stream) { return *static_cast<ZipMemory*>(stream); }

voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
  ZipMemory& m = memoryOf(stream);
  // Seeking may leave the position past the end; a read there returns 0 bytes, as at end of file.
  if (m.position >= m.bytes->size()) return 0;
  const std::uint64_t left = m.bytes->size() - m.position;
  const uLong count = static_cast<uLong>(std::min<std::uint64_t>(size, left));
  std::memcpy(buffer, m.bytes->data() + m.position, count);
  m.position += count;
  return count;
}

uLong ZCALLBACK writeMemory(voidpf, voidpf stream, const void* buffer, uLong size) {
  ZipMemory& m = memoryOf(stream);
  // A write after a seek past the end first fills the gap with '\0', since resize pads that way.
  // With 10 bytes and position 14, the string grows to 14 before the write.
  if (m.position > m.bytes->size()) m.bytes->resize(static_cast<std::size_t>(m.position));
  const std::size_t at = static_cast<std::size_t>(m.position);
  // Only the overlapping bytes are overwritten and the rest are appended. With 10 bytes, position
  // 8 and 5 to write, 2 bytes are replaced by 5, leaving 13.
  const std::size_t overlap = std::min<std::size_t>(size, m.bytes->size() - at);
  m.bytes->replace(at, overlap, static_cast<const char*>(buffer), size);
  m.position += size;
  return size;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream) { return memoryOf(stream).position; }

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ZipMemory& m = memoryOf(stream);
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    // minizip steps back over an extra field it has read with a negative
    // offset in the unsigned type, as fseek would take it.
    const auto step = static_cast<std::int64_t>(offset);
    // Using -(step+1) avoids overflow at INT64_MIN. At position 3, a step of -3 reaches 0 and is
    // allowed; at position 2 it is refused.
    if (step < 0 ? static_cast<std::uint64_t>(-(step + 1)) >= m.position : offset > UINT64_MAX - m.position) return -1;
    m.position += offset;  // wraps back for a negative step
    return 0;
  }
  std::uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_END)
    base = m.bytes->size();
  else if (origin != ZLIB_FILEFUNC_SEEK_SET)
    return -1;
  // Refuses only arithmetic overflow; a target past the end is allowed, and later writes pad up to
  // it.
  if (offset > UINT64_MAX - base) return -1;
  m.position = base + offset;
  return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf) { return 0; }
int ZCALLBACK errorMemory(voidpf, voidpf) { return 0; }

}  // namespace

zlib_filefunc64_def zipMemoryCallbacks(ZipMemory& memory) {
  zlib_filefunc64_def callbacks{};
  callbacks.zopen64_file = &openMemory;
  callbacks.zread_file = &readMemory;
  callbacks.zwrite_file = &writeMemory;
  callbacks.ztell64_file = &tellMemory;
  callbacks.zseek64_file = &seekMemory;
  callbacks.zclose_file = &closeMemory;
  callbacks.zerror_file = &errorMemory;
  callbacks.opaque = &memory;
  return callbacks;
}

}  // namespace brimwell

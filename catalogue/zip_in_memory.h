#pragma once
// minizip reads and writes archives through callbacks; these make it work
// on bytes in memory, so that every read and write of a pack goes through
// the FileSystem (the whole archive read, or written safely, in one piece).

#include <cstdint>
#include <string>

#include <ioapi.h>

namespace brimwell {

// The general-purpose flag that marks a member's name as UTF-8.
inline constexpr unsigned long kZipUtf8NameFlag = 1u << 11;

struct ZipMemory {
  std::string* bytes;  // the archive
  std::uint64_t position = 0;
};

// Callbacks over `memory`, which must outlive the archive handle; the path
// given to minizip's open is ignored.
zlib_filefunc64_def zipMemoryCallbacks(ZipMemory& memory);

}  // namespace brimwell

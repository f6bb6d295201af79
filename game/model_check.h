#pragma once
// Whether a file looks like a model container the game can load, checked
// before a run copies it over one of the game's own slot models: a file that
// is not a model (empty, a renamed picture, half a download) makes the game
// fail when it loads that slot.
//
// A container starts with a 64-byte header: "MOIK", the mark 00 00 00 02
// (00 00 00 01 from an older writer), and at offsets 24, 28 and 32 three
// little-endian counts: types (1 to 4096), containers, and the root
// container's 1-based index. One 64-byte record per type follows, each
// starting "TYPE" with its instance count at offset 8; the instance counts
// add up to the container count. Then come the tags "GUID" and "SCHM", each
// at the start of its own 16-byte block, and the string table: "STRS", a
// little-endian count N, a byte size S, N 32-bit offsets and S bytes of
// strings. The containers follow it, the first starting with "CTNR".
//
// The containers themselves are not read: nothing in the file says where
// they end, so a model cut anywhere after its first "CTNR" still passes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/file_system.h"

namespace brimwell {

inline constexpr std::size_t kModelHeaderBytes = 64;
inline constexpr std::size_t kModelTypeRecordBytes = 64;
inline constexpr std::size_t kModelTagBlockBytes = 16;
// "STRS", the string count and the string table's byte size.
inline constexpr std::size_t kModelStringTableHeadBytes = 12;
inline constexpr std::uint32_t kModelMaxTypes = 4096;

// How many bytes from the start the check needs, as far as `start` (the
// bytes read so far) tells: the header, then up to the string table's size,
// then up to the first container's tag. Read that many and ask again, until
// the answer no longer grows or the file ends.
std::uint64_t modelBytesNeeded(std::string_view start);

// The first rule the bytes break, as words that follow "it ..." ("does not
// start with MOIK"), or "" for a good model. `start` is the whole file or at
// least its first modelBytesNeeded(start) bytes.
std::string modelProblem(std::string_view start);

// Reads only as much of the file as the check needs, never more than the file holds. Fails with the file's
// name and the first rule it breaks ("Fez.xom is not a model the game can
// load: it does not start with MOIK"), or with the file system's message.
Status checkModelFile(FileSystem& fs, const std::string& path);

}  // namespace brimwell

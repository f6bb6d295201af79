// Reading a model file's header, type records, tags and string table and
// naming the first rule a file breaks.
#include "game/model_check.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "fileio/paths.h"

namespace brimwell {
namespace {

constexpr std::string_view kMagic = "MOIK";
constexpr std::string_view kMark = std::string_view("\0\0\0\x02", 4);
constexpr std::string_view kOlderMark = std::string_view("\0\0\0\x01", 4);
constexpr std::size_t kTypeCountAt = 24;
constexpr std::size_t kContainerCountAt = 28;
constexpr std::size_t kRootIndexAt = 32;
constexpr std::size_t kInstanceCountAt = 8;  // inside a type record
constexpr std::string_view kTags[] = {"GUID", "SCHM"};
constexpr std::string_view kStringTableTag = "STRS";
constexpr std::string_view kContainerTag = "CTNR";

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Reads until `buffer` holds `size` bytes or the file ends.
Status readUpTo(OpenFile& file, std::string& buffer, std::size_t size) {
  std::size_t have = buffer.size();
  buffer.resize(size);
  while (have < size) {
    auto got = file.read(buffer.data() + have, size - have);
    if (!got) return got.status();
    if (*got == 0) break;
    have += *got;
  }
  buffer.resize(have);
  return Status::success();
}

// Where the string table starts, once the header's type count is known.
std::size_t stringTableAt(std::uint32_t types) {
  return kModelHeaderBytes + types * kModelTypeRecordBytes + std::size(kTags) * kModelTagBlockBytes;
}

// Where the string table ends; `start` holds its head.
std::uint64_t stringTableEnd(std::string_view start, std::size_t at) {
  const std::uint64_t count = littleEndian32(start, at + 4);
  const std::uint64_t size = littleEndian32(start, at + 8);
  return at + kModelStringTableHeadBytes + 4 * count + size;
}

}  // namespace

std::uint64_t modelBytesNeeded(std::string_view start) {
  if (start.size() < kModelHeaderBytes) return kModelHeaderBytes;
  const std::uint32_t types = littleEndian32(start, kTypeCountAt);
  if (types < 1 || types > kModelMaxTypes) return kModelHeaderBytes;
  const std::size_t table = stringTableAt(types);
  if (start.size() < table + kModelStringTableHeadBytes || start.substr(table, 4) != kStringTableTag)
    return table + kModelStringTableHeadBytes;
  return stringTableEnd(start, table) + kContainerTag.size();
}

std::string modelProblem(std::string_view start) {
  if (start.size() < kModelHeaderBytes)
    return start.empty() ? "it is empty" : "it is shorter than a model's 64-byte header";
  if (start.substr(0, 4) != kMagic) return "it does not start with MOIK";
  if (start.substr(4, 4) != kMark && start.substr(4, 4) != kOlderMark)
    return "its bytes 4 to 7 are not the mark 00 00 00 02";
  const std::uint32_t types = littleEndian32(start, kTypeCountAt);
  const std::uint32_t containers = littleEndian32(start, kContainerCountAt);
  const std::uint32_t root = littleEndian32(start, kRootIndexAt);
  if (types < 1 || types > kModelMaxTypes)
    return "its type count " + std::to_string(types) + " is not between 1 and 4096";
  if (root < 1 || root > containers)
    return "its root container " + std::to_string(root) + " is not one of its " +
           std::to_string(containers) + " containers";
  const std::size_t table = stringTableAt(types);
  const std::size_t needed = table + kModelStringTableHeadBytes;
  if (start.size() < needed)
    return "it is cut short: " + std::to_string(start.size()) + " bytes, where its header needs at least " +
           std::to_string(needed);

  std::uint64_t instances = 0;
  for (std::uint32_t t = 0; t < types; ++t) {
    const std::size_t at = kModelHeaderBytes + t * kModelTypeRecordBytes;
    if (start.substr(at, 4) != "TYPE")
      return "its type record " + std::to_string(t + 1) + " does not start with TYPE";
    instances += littleEndian32(start, at + kInstanceCountAt);
  }
  if (instances != containers)
    return "its type records count " + std::to_string(instances) + " objects, but its header " +
           std::to_string(containers) + " containers";

  std::size_t at = kModelHeaderBytes + types * kModelTypeRecordBytes;
  std::string_view previous = "its type records";
  for (std::string_view tag : kTags) {
    if (start.substr(at, 4) != tag)
      return "it has no " + std::string(tag) + " tag after " + std::string(previous);
    previous = tag;
    at += kModelTagBlockBytes;
  }
  if (start.substr(at, 4) != kStringTableTag) return "it has no STRS tag after SCHM";

  const std::uint64_t tableEnd = stringTableEnd(start, table);
  if (start.size() < tableEnd)
    return "it is cut short: " + std::to_string(start.size()) + " bytes, inside its string table, which ends at byte " +
           std::to_string(tableEnd);
  if (start.size() < tableEnd + kContainerTag.size())
    return "it is cut short: " + std::to_string(start.size()) +
           " bytes, where its containers should follow its string table";
  if (start.substr(static_cast<std::size_t>(tableEnd), kContainerTag.size()) != kContainerTag)
    return "its string table is not followed by a container (CTNR)";
  return "";
}

Status checkModelFile(FileSystem& fs, const std::string& path) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  std::string start;
  auto fileSize = (*file)->size();
  Status read = fileSize ? Status::success() : fileSize.status();
  // Each step tells how far the next one reads; the file's size bounds it,
  // whatever counts a damaged file holds.
  while (read) {
    const std::uint64_t needed = std::min<std::uint64_t>(modelBytesNeeded(start), *fileSize);
    if (needed <= start.size()) break;
    const std::size_t had = start.size();
    read = readUpTo(**file, start, static_cast<std::size_t>(needed));
    if (start.size() == had) break;  // the file is shorter than it said
  }
  Status closed = (*file)->close();
  if (!read) return read;
  if (!closed) return closed;
  if (std::string problem = modelProblem(start); !problem.empty())
    return Status::failure(std::string(fileNameOf(path)) + " is not a model the game can load: " + problem);
  return Status::success();
}

}  // namespace brimwell

#pragma once
// Hat packs: .zip archives in which modders pass hats around. Reading takes
// every model (.xom) at any folder depth with the preview (.jpg) and the
// placement file named after its hat in the same folder, names as the modder
// wrote them (UTF-8 by the flag, the Unicode path field or the bytes
// themselves, else code page 437) and leaves out what macOS adds
// (__MACOSX/, ._*, .DS_Store); writing puts each hat's files at the top
// level. The whole archive is read, or written, in one piece through the
// FileSystem.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_system.h"
#include "game/locations.h"

namespace brimwell {

// Beyond these a pack is refused before anything is unpacked.
inline constexpr std::uint64_t kPackFileLimit = 100u << 20;      // the .zip itself
inline constexpr std::uint64_t kPackUnpackedLimit = 200u << 20;  // all its files unpacked
inline constexpr std::size_t kPackEntryLimit = 2000;
// An entry that unpacks to more than a megabyte at more than this many
// times its packed size is taken for a zip bomb.
inline constexpr std::uint64_t kPackRatioLimit = 200;

// Whether an entry declaring `size` unpacked bytes still fits into
// kPackUnpackedLimit beside the `sum` its entries before declared. The size
// is compared with what is left, never added, since a zip64 entry may
// declare up to 2^64 - 1 bytes and the sum would wrap.
constexpr bool fitsUnpackedLimit(std::uint64_t sum, std::uint64_t size) {
  return sum <= kPackUnpackedLimit && size <= kPackUnpackedLimit - sum;
}

inline constexpr std::string_view kOtherArchiveText = "Brimwell reads .zip packs: repack it as .zip";

struct PackedHat {
  std::string entry;     // the model's path in the pack, for messages ("hats/Fez.xom")
  std::string fileName;  // the model's file name ("Fez.xom")
  std::string model;
  // "<hat name>.jpg" and "<hat name>.placement" from the same folder, or
  // null. Models of one hat name share these bytes: each entry is unpacked once.
  std::shared_ptr<const std::string> preview;
  std::shared_ptr<const std::string> placement;
};

// Whether the file name says .zip, or another archive Brimwell refuses.
bool isHatPackName(std::string_view path);
bool isOtherArchiveName(std::string_view path);

// The pack's hats, or the first reason it is refused (unsafe or clashing
// names, caps, damage, a CRC that does not match, no model at all).
Result<std::vector<PackedHat>> readHatPack(FileSystem& fs, const std::string& path);

// Writes the catalogue files' models with their previews and placement
// files at the top level of a new pack at `out` (written safely). A hat
// without a preview gets one drawn from its model, when it can be drawn.
// Refused before anything is written when import would refuse the pack (a
// name against the catalogue's rule, the size caps), and when `out` exists
// unless `replace`.
Status writeHatPack(FileSystem& fs, const Locations& where, const std::string& out,
                    const std::vector<std::string>& catalogueFiles, bool replace);

}  // namespace brimwell

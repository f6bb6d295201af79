/*
 * Loads one hat's placement file, found through its hat name, returning the parsed placement and
 * its warnings with hasFile set; a missing file gives the defaults with hasFile false.
 */
#include "catalogue/hat_placement.h"

#include "fileio/file_ops.h"

namespace brimwell {

Result<HatPlacement> loadHatPlacement(FileSystem& fs, const Locations& where, std::string_view hatName) {
  const std::string path = where.cataloguePlacement(hatName);
  auto kind = fs.query(path);
  if (!kind) return kind.status();
  if (*kind == PathKind::Missing) return HatPlacement{};
  // A folder or other non-file at that path fails, unlike a missing file.
  if (*kind != PathKind::File) return Status::failure(path + " is not a file; a placement file was expected there.");
  auto text = readWholeFile(fs, path, kPlacementFileCap);
  if (!text) return text.status();
  auto parsed = parsePlacement(*text, path);
  if (!parsed) return parsed.status();
  return HatPlacement{std::move(parsed->placement), true, std::move(parsed->warnings)};
}

}  // namespace brimwell

#pragma once
// The hat catalogue: the model files (*.xom) in the custom_hats folder.

#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_ops.h"
#include "fileio/file_system.h"
#include "game/locations.h"

namespace brimwell {

// A preview picture no larger than a pack may unpack to: modders' pictures
// of 150 MB have been seen.
inline constexpr FileSizeCap kPreviewFileCap{std::uint64_t{200} << 20, "a hat's preview picture"};

struct CatalogueEntry {
  std::string fileName;     // as the list shows it, e.g. "Pilot.new.xom"
  std::string hatName;      // Extract(fileName), e.g. "Pilot"
  std::string previewPath;  // the picture paired through the hat name
};

// The plain files of the catalogue folder whose names end in ".xom" (in any
// letter case), sorted by name without regard to case.
Result<std::vector<CatalogueEntry>> loadCatalogue(FileSystem& fs, const Locations& where);

// Whether two names in one folder name the same file (platform/file_names.h's
// sameFileName: letter case does not count on Windows).
using SameFileName = bool (*)(std::string_view, std::string_view);

// The catalogue's own spelling of a file name a player typed, so that one
// model is never selected twice under two spellings: the entry the file
// system would open for the name, an exact match first, then the name
// without trailing spaces. A name without an entry comes back as given.
std::string catalogueSpelling(const std::vector<CatalogueEntry>& catalogue, std::string_view name, SameFileName same);

}  // namespace brimwell

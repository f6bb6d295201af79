#pragma once
// The hat catalogue: the model files (*.xom) in the custom_hats folder.

#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "gamefiles/locations.h"

namespace brimwell {

struct CatalogueEntry {
  std::string fileName;  // as the list shows it, e.g. "Pilot.new.xom"
  std::string hatName;   // Extract(fileName), e.g. "Pilot"
  std::string previewPath;  // the picture paired through the hat name
};

// The plain files of the catalogue folder whose names end in ".xom" (in any
// letter case), sorted by name without regard to case.
Result<std::vector<CatalogueEntry>> loadCatalogue(FileSystem& fs, const Locations& where);

}  // namespace brimwell

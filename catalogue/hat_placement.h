#pragma once
// A catalogue hat's placement file: "<hat name>.placement" beside its model,
// paired through the hat name as the preview is.

#include <string>
#include <string_view>
#include <vector>

#include "game/placement.h"
#include "fileio/file_system.h"
#include "game/locations.h"

namespace brimwell {

struct HatPlacement {
  Placement placement;  // the defaults when there is no file
  bool hasFile = false;
  std::vector<std::string> warnings;  // settings the file has that mean nothing
  // Whether the hat sits anywhere but where every hat sits by default.
  bool isOwn() const { return placement != Placement{}; }
};

// A missing file gives the defaults; an unreadable or wrong one fails,
// naming the file, the line and what is wrong.
Result<HatPlacement> loadHatPlacement(FileSystem& fs, const Locations& where, std::string_view hatName);

}  // namespace brimwell

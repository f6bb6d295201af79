#pragma once
// Saving a hat's placement file from the window's dialog or the command line.

#include <string_view>

#include "catalogue/hat_placement.h"

namespace brimwell {

// Writes the file safely, every setting spelt out, while no run changes files.
Status saveHatPlacement(FileSystem& fs, const Locations& where, std::string_view hatName, const Placement& placement);

}  // namespace brimwell

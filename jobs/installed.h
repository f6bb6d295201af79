#pragma once
// The `installed` query: the hats the game has from Brimwell, each with its
// slot, its catalogue file and whether it has a placement of its own. Reads
// only; it sits beside the jobs because it reads what they write.

#include <vector>

#include "catalogue/installed_set.h"

namespace brimwell {

struct InstalledHatsListing {
  InstalledSet set;
  std::vector<bool> ownPlacement;  // one per hat of `set`: what the next run writes for it
  // Slots that no hat of the table uses but whose file is not the game's
  // model kept beside it (say, a repair put back only the table): the next
  // run gives them their own model back.
  std::vector<HatSlot> notTheGamesModel;
};

// Fails when the catalogue, the game's table or the record can't be read.
Result<InstalledHatsListing> listInstalledHats(FileSystem& fs, const Locations& where, SameFileName same);

}  // namespace brimwell

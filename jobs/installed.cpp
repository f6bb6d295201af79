#include "jobs/installed.h"

#include "catalogue/catalogue.h"
#include "catalogue/hat_placement.h"

namespace brimwell {

Result<InstalledHatsListing> listInstalledHats(FileSystem& fs, const Locations& where, SameFileName same) {
  auto catalogue = loadCatalogue(fs, where);
  if (!catalogue) return catalogue.status();
  auto set = readInstalledSet(fs, where, *catalogue, same);
  if (!set) return set.status();
  InstalledHatsListing listing{std::move(*set), {}};
  for (const GameHat& hat : listing.set.hats) {
    // A broken placement file is the next run's to report.
    auto placement = loadHatPlacement(fs, where, hat.hatName);
    listing.ownPlacement.push_back(placement && placement->isOwn());
  }
  return listing;
}

}  // namespace brimwell

/*
 * Lists what the game holds from the catalogue. It reads the recorded installed set against the
 * loaded catalogue and marks, per hat, whether its placement file loads as its own. It then
 * collects the slots no listed hat uses whose model differs from the original kept beside them.
 */
#include "jobs/installed.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/hat_placement.h"
#include "fileio/file_ops.h"

namespace brimwell {

Result<InstalledHatsListing> listInstalledHats(FileSystem& fs, const Locations& where, SameFileName same) {
  auto catalogue = loadCatalogue(fs, where);
  if (!catalogue) return catalogue.status();
  auto set = readInstalledSet(fs, where, *catalogue, same);
  if (!set) return set.status();
  InstalledHatsListing listing{std::move(*set), {}, {}};
  for (const GameHat& hat : listing.set.hats) {
    // A broken placement file is the next run's to report.
    auto placement = loadHatPlacement(fs, where, hat.hatName);
    // A placement that fails to load counts as not own, so ownPlacement keeps exactly one entry
    // per hat, in the set's order.
    listing.ownPlacement.push_back(placement && placement->isOwn());
  }
  for (const HatSlot& slot : hatSlots()) {
    auto used = [&](const GameHat& hat) { return hat.slot.number == slot.number; };
    if (std::any_of(listing.set.hats.begin(), listing.set.hats.end(), used)) continue;
    if (!isFile(fs, where.slotModelBackup(slot))) continue;  // never overwritten
    auto kept = filesHaveSameBytes(fs, where.slotModelBackup(slot), where.slotModel(slot));
    if (!kept) return kept.status();
    if (!*kept) listing.notTheGamesModel.push_back(slot);
  }
  return listing;
}

}  // namespace brimwell

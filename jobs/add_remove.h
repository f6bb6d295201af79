#pragma once
// Adding hats to those the game has, and taking some of them out. Each is
// one job that holds the run lock from its first read (the catalogue, the
// game's table, the record of installed hats) to the run's last write, so
// that two jobs never both build on the same old set. Both keep every other
// hat the game has, in slot order; a hat whose catalogue file is not known
// is never dropped: the job refuses, names it and says how to go on.

#include <optional>
#include <string>
#include <vector>

#include "jobs/install.h"
#include "game/backup.h"
#include "jobs/restore.h"
#include "catalogue/catalogue.h"

namespace brimwell {

// Installs the hats the game has followed by `files`, catalogue file names
// taken in the catalogue's spelling. A file already installed is refused.
Result<InstallOutcome> addToGame(FileSystem& fs, const Locations& where, const std::vector<std::string>& files,
                                 SameFileName same, InstallObserver& observer,
                                 const TimestampSource& clock = currentLogTimestamp);

struct RemoveOutcome {
  std::optional<InstallOutcome> installed;  // the run of the hats that stay
  std::optional<RestoreOutcome> restored;   // instead, when none stays
};

// Installs the hats the game has without `files` (catalogue file names, or
// the hat name of a hat whose file is not known); a name given twice is
// taken out once. Without any hat left, the game gets its own files back.
Result<RemoveOutcome> removeFromGame(FileSystem& fs, const Locations& where, const std::vector<std::string>& files,
                                     SameFileName same, InstallObserver& observer,
                                     const TimestampSource& clock = currentLogTimestamp);

}  // namespace brimwell

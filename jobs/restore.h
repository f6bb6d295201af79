#pragma once
// "Restore Original": the game's table and slot models put back.

#include "fileio/file_system.h"
#include "game/locations.h"
#include "jobs/run_lock.h"

namespace brimwell {

struct RestoreOutcome {
  int slotModelsRestored = 0;
  // The table is back, but these slots' own models could not be put back:
  // one paragraph naming the slot, what it holds and what to do. Empty
  // when every file is the game's own again.
  std::string notRestored;
};

// Copies every kept slot model over its slot and the backup over the live
// table, all or nothing. A kept model that is damaged or missing where a hat
// used the slot is left out and named in the outcome.
// Refuses, changing nothing, when the backup is missing or is not an
// attachment table the game (and an install run) could use.
Result<RestoreOutcome> restoreOriginal(FileSystem& fs, const Locations& where);
// The same inside a job that holds the run lock already.
Result<RestoreOutcome> restoreOriginal(const RunLock& held, FileSystem& fs, const Locations& where);

inline constexpr const char* kRestoredText = "Your original file(s) were restored.";
inline constexpr const char* kPartlyRestoredText =
    "The attachment table was restored, but some of the game's model files were not:";

}  // namespace brimwell

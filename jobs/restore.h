#pragma once
// "Restore Original": the game's table and slot models put back.

#include "fileio/file_system.h"
#include "game/locations.h"
#include "jobs/run_lock.h"

namespace brimwell {

struct RestoreOutcome {
  int slotModelsRestored = 0;
};

// Copies every kept slot model over its slot and the backup over the live
// table, all or nothing. A kept model that is damaged is left out and named.
// Refuses, changing nothing, when the backup is missing or is not an
// attachment table the game (and an install run) could use.
Result<RestoreOutcome> restoreOriginal(FileSystem& fs, const Locations& where);
// The same inside a job that holds the run lock already.
Result<RestoreOutcome> restoreOriginal(const RunLock& held, FileSystem& fs, const Locations& where);

inline constexpr const char* kRestoredText = "Your original file(s) were restored.";

}  // namespace brimwell

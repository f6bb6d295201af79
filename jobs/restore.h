#pragma once
// "Restore Original": the game's table and slot models put back.

#include "fileio/file_system.h"
#include "game/locations.h"
#include "jobs/run_lock.h"

namespace brimwell {

struct RestoreOutcome {
  int slotModelsRestored = 0;
};

// Copies the backup over the live table, then every kept slot model over its
// slot. Goes on after a failed slot and reports every failure in one message.
// Refuses, changing nothing, when the backup is missing or is not an
// attachment table the game (and an install run) could use.
Result<RestoreOutcome> restoreOriginal(FileSystem& fs, const Locations& where);
// The same inside a job that holds the run lock already.
Result<RestoreOutcome> restoreOriginal(const RunLock& held, FileSystem& fs, const Locations& where);

inline constexpr const char* kRestoredText = "Your original file(s) were restored.";

}  // namespace brimwell

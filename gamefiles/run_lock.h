#pragma once
// One run at a time per game: an install run or a restore holds a lock on
// the game's folder and on the program's folder (its marker and log) from
// its first check to its last write. Another run, in this process or any
// other, is refused at once instead of interleaving its steps with ours.
// The system drops the lock when the holder dies, so a killed run never
// blocks the next; a lock file it leaves behind is harmless.

#include <memory>
#include <vector>

#include "fileio/file_system.h"
#include "gamefiles/locations.h"
#include "platform/file_lock.h"

namespace brimwell {

inline constexpr const char* kRunBusyText =
    "Another Brimwell run is changing the game's files. Try again when it has finished.";

// Held until destroyed.
class RunLock {
 public:
  explicit RunLock(std::vector<std::unique_ptr<HeldFileLock>> held) : held_(std::move(held)) {}

 private:
  std::vector<std::unique_ptr<HeldFileLock>> held_;
};

// Takes the lock without waiting; fails with kRunBusyText when another run
// holds it. A folder that does not exist is not locked (nothing can be
// written there; the run's own checks say so).
Result<RunLock> lockRun(FileSystem& fs, const Locations& where);

}  // namespace brimwell

#pragma once
// One job at a time per folder: a job (install, restore, add, remove,
// import) holds a lock on each folder it writes in (the program's folder,
// for its marker, log and catalogue; the game's folder) from its first
// check to its last write. Another job, in this process or any other, is
// refused at once instead of interleaving its steps with ours. The system
// drops the lock when the holder dies, so a killed job never blocks the
// next; a lock file it leaves behind is harmless.

#include <memory>
#include <string>
#include <vector>

#include "fileio/file_ops.h"
#include "fileio/file_system.h"
#include "game/locations.h"
#include "platform/file_lock.h"

namespace brimwell {

inline constexpr const char* kRunBusyText =
    "Another Brimwell run is changing the game's files. Try again when it has finished.";
// When only the program's folder is taken (an import beside a run, or a run
// on another game from the same program folder).
inline constexpr const char* kAppFolderBusyText =
    "Another Brimwell run is using Brimwell's folder (its catalogue, log and backup.cfg). Try again when "
    "it has finished.";
// When a run stopped halfway is still being finished by another run.
inline constexpr const char* kRunFinishingText =
    "Another Brimwell run is finishing a run that was stopped halfway, so the game's files are not whole yet. Try "
    "again when it has finished.";

// Held until destroyed. While held, the thread that took it runs a job.
// Taken and released, it removes the leftovers of jobs in the folders it
// locks: of killed ones first, of its own (a removal that failed) last.
class RunLock {
 public:
  RunLock(FileSystem& fs, std::vector<std::unique_ptr<HeldFileLock>> held, std::vector<std::string> folders,
          std::vector<std::string> journals);
  RunLock(RunLock&&) = default;
  RunLock& operator=(RunLock&&) = delete;
  ~RunLock();

 private:
  FileSystem* fs_;
  std::vector<std::unique_ptr<HeldFileLock>> held_;
  void removeLeftovers();

  std::vector<std::string> folders_;      // where this job may leave temporaries
  std::vector<std::string> journals_;     // while one stays, its files are no leftovers
  std::unique_ptr<JobOnThisThread> job_;  // none once moved from
};

// Takes the lock of the program's folder and of the game's folder, of each
// that is not empty, without waiting; a job passes only the folders it
// writes in. Fails with kRunBusyText when another job holds the game's
// folder, kAppFolderBusyText when it holds only the program's.
// A folder that does not exist is not locked (nothing can be written
// there; the job's own checks say so); one folder reached by two names is
// locked once. A run that was killed halfway (its journal is there) is
// finished first; when that fails, so does this.
Result<RunLock> lockRun(FileSystem& fs, const Locations& where);

// Whether a journal of a run killed halfway lies in a folder of `where`
// (or can't be looked for).
bool interruptedRunLeft(FileSystem& fs, const Locations& where);

// For the commands that change nothing (the `installed` query) and the
// window at start-up: finishes a run killed halfway, if there is one, so
// that what they read agrees with itself. While another run holds the lock
// with its journal written it waits for that run (a few seconds at most,
// then fails with kRunFinishingText) rather than read half of it.
Status finishInterruptedRunNow(FileSystem& fs, const Locations& where);

}  // namespace brimwell

#pragma once
// An exclusive lock on a file that the system drops when the process ends,
// however it ends: a file opened without sharing on Windows, flock elsewhere.

#include <memory>
#include <string>

#include "fileio/status.h"

namespace brimwell {

// Said after the failure when a lock file can't be used at all.
inline constexpr const char* kUnusableLockFileRemedy =
    "It only keeps two Brimwell runs apart: when no Brimwell runs, delete it (with the rights of the "
    "account that made it, if need be) and try again";

// Held until destroyed; then the lock file is removed where it can be.
class HeldFileLock {
 public:
  virtual ~HeldFileLock() = default;
};

// Creates `path` if needed and locks it without waiting; a lock file that
// can't be opened for writing is opened for reading. A null lock means
// another holder (another process, or another lock in this one) has it.
Result<std::unique_ptr<HeldFileLock>> tryLockFile(const std::string& path);

}  // namespace brimwell

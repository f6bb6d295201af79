#pragma once
// An exclusive lock on a file that the system drops when the process ends,
// however it ends: a file opened without sharing on Windows, flock elsewhere.

#include <memory>
#include <string>

#include "fileio/status.h"

namespace brimwell {

// Held until destroyed; then the lock file is removed.
class HeldFileLock {
 public:
  virtual ~HeldFileLock() = default;
};

// Creates `path` if needed and locks it without waiting. A null lock means
// another holder (another process, or another lock in this one) has it.
Result<std::unique_ptr<HeldFileLock>> tryLockFile(const std::string& path);

}  // namespace brimwell

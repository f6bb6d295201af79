#include "gamefiles/run_lock.h"

#include "fileio/paths.h"

namespace brimwell {

Result<RunLock> lockRun(FileSystem& fs, const Locations& where) {
  std::vector<std::unique_ptr<HeldFileLock>> held;
  // Always the program's folder first, so that two runs take them in one order.
  for (const std::string& folder : {where.appDir, where.gameDir}) {
    if (folder.empty()) continue;
    auto kind = fs.query(folder);
    if (!kind) return kind.status();
    if (*kind != PathKind::Directory) continue;
    auto lock = tryLockFile(joinPath(folder, "\\Brimwell.lock"));
    if (!lock) return lock.status();
    if (!*lock) return Status::failure(kRunBusyText);
    held.push_back(std::move(*lock));
  }
  return RunLock(std::move(held));
}

}  // namespace brimwell

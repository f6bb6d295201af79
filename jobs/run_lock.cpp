#include "jobs/run_lock.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "fileio/paths.h"
#include "jobs/run_journal.h"

namespace brimwell {
namespace {

// A lock file that could not be used: when its folder can't take the job's
// writes anyway, that is the clearer thing to say.
Status lockFailure(FileSystem& fs, const std::string& folder, const Status& failure) {
  if (Status writable = checkCanWriteIn(fs, folder); !writable) return writable;
  return failure;
}

// The folders in which a job holding these locks may find leftovers.
std::vector<std::string> foldersToClean(const Locations& locked) {
  std::vector<std::string> folders = locked.foldersWritten();
  if (!locked.appDir.empty()) folders.push_back(locked.catalogueDir());
  return folders;
}

}  // namespace

RunLock::RunLock(FileSystem& fs, std::vector<std::unique_ptr<HeldFileLock>> held, std::vector<std::string> folders,
                 std::vector<std::string> journals)
    : fs_(&fs),
      held_(std::move(held)),
      folders_(std::move(folders)),
      journals_(std::move(journals)),
      job_(std::make_unique<JobOnThisThread>()) {
  removeLeftovers();
}

RunLock::~RunLock() {
  if (job_) removeLeftovers();
}

void RunLock::removeLeftovers() {
  // A journal that stays needs the files it names to finish its run later.
  for (const std::string& journal : journals_) {
    auto kind = fs_->query(journal);
    if (!kind || *kind != PathKind::Missing) return;
  }
  for (const std::string& folder : folders_) removeLeftoverTemporaries(*fs_, folder);
}

Result<RunLock> lockRun(FileSystem& fs, const Locations& where) {
  std::vector<std::unique_ptr<HeldFileLock>> held;
  std::vector<std::string> lockedIdentities;
  Locations locked;
  // Always the game's folder first, so that two runs take them in one order
  // and a run that meets another on the same game says so.
  const std::pair<const std::string*, const char*> folders[] = {{&where.gameDir, kRunBusyText},
                                                                {&where.appDir, kAppFolderBusyText}};
  for (const auto& [folder, busyText] : folders) {
    if (folder->empty()) continue;
    auto kind = fs.query(*folder);
    if (!kind) return kind.status();
    if (*kind != PathKind::Directory) continue;
    (folder == &where.appDir ? locked.appDir : locked.gameDir) = *folder;
    // The program unpacked into the game's folder: its one lock file would
    // otherwise refuse its second lock as another run's.
    auto identity = fs.identity(*folder);
    if (!identity) return identity.status();
    if (std::find(lockedIdentities.begin(), lockedIdentities.end(), *identity) != lockedIdentities.end()) continue;
    lockedIdentities.push_back(*identity);
    auto lock = tryLockFile(joinPath(*folder, "\\Brimwell.lock"));
    if (!lock) return lockFailure(fs, *folder, lock.status());
    if (!*lock) return Status::failure(busyText);
    held.push_back(std::move(*lock));
  }
  // A run killed halfway is finished before this one reads anything.
  if (Status finished = finishInterruptedRun(fs, locked); !finished) return finished;
  std::vector<std::string> journals;
  if (!locked.gameDir.empty()) journals.push_back(locked.gameJournal());
  if (!locked.appDir.empty()) journals.push_back(locked.appJournal());
  return RunLock(fs, std::move(held), foldersToClean(locked), std::move(journals));
}

bool interruptedRunLeft(FileSystem& fs, const Locations& where) {
  for (const std::string* folder : {&where.gameDir, &where.appDir}) {
    if (folder->empty()) continue;
    auto kind = fs.query(folder == &where.gameDir ? where.gameJournal() : where.appJournal());
    if (!kind || *kind != PathKind::Missing) return true;
  }
  return false;
}

Status finishInterruptedRunNow(FileSystem& fs, const Locations& where) {
  // A journal while another run holds the lock: that run is finishing it, or
  // is halfway through its own replacements. Either way what lies there now
  // is half of a run, so this waits for the run to end rather than read it.
  constexpr auto kPause = std::chrono::milliseconds(50);
  constexpr auto kLongestWait = std::chrono::seconds(10);
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    if (!interruptedRunLeft(fs, where)) return Status::success();  // the usual case: no lock needed to know
    auto lock = lockRun(fs, where);
    if (lock) return Status::success();
    if (lock.message() != kRunBusyText && lock.message() != kAppFolderBusyText) return lock.status();
    if (std::chrono::steady_clock::now() >= deadline) return Status::failure(kRunFinishingText);
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace brimwell

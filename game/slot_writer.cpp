#include "game/slot_writer.h"

#include <algorithm>

#include "fileio/file_ops.h"
#include "fileio/paths.h"

namespace brimwell {

Status copyIntoSlot(FileSystem& fs, const Locations& where, const std::string& entry, const HatSlot& slot,
                    const std::function<void(int)>& progress, bool renewKept) {
  const std::string target = where.slotModel(slot);
  const std::string kept = where.slotModelBackup(slot);
  if (Status s = checkNotReadOnly(fs, target); !s) return s;
  if (renewKept) {
    // The kept copy is damaged, and the slot file is still the game's own.
    if (Status s = copyFileSafely(fs, target, kept); !s) return s;
  } else {
    auto keptKind = fs.query(kept);
    if (!keptKind) return keptKind.status();
    auto targetKind = *keptKind == PathKind::Missing ? fs.query(target) : Result<PathKind>(PathKind::Missing);
    if (!targetKind) return targetKind.status();
    if (*targetKind == PathKind::File) {
      // Checked again once the copy is complete: another run that kept the
      // game's model meanwhile may already have put its hat in the slot.
      if (Status s = copyFileIfMissing(fs, target, kept); !s) return s;
    }
  }
  return copyFileSafely(fs, where.catalogueModel(entry), target, progress);
}

std::vector<SlotCopyFailure> giveBackFreedSlots(FileSystem& fs, const Locations& where,
                                                const std::vector<FreedSlot>& freed) {
  std::vector<SlotCopyFailure> failures;
  for (const FreedSlot& f : freed) {
    const std::string kept = where.slotModelBackup(f.slot);
    Status given = f.lost.empty() ? checkNotReadOnly(fs, where.slotModel(f.slot)) : Status::failure(f.lost);
    if (given) given = copyFileSafely(fs, kept, where.slotModel(f.slot));
    if (!given) failures.push_back({std::string(fileNameOf(kept)), f.slot.number, given.message()});
  }
  return failures;
}

std::vector<SlotCopyFailure> copyXom(FileSystem& fs, const Locations& where, const std::vector<std::string>& entries,
                                     InstallObserver& observer, const std::vector<int>& renewKept) {
  observer.copiesStarting(entries);
  observer.showStatus(kCopyStarting);
  std::vector<SlotCopyFailure> failures;
  const std::size_t n = entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto slot = slotForPosition(static_cast<int>(i));
    if (!slot) {
      failures.push_back({entries[i], static_cast<int>(i) + 1, "there is no hat slot for it"});
      observer.showStatus(kCopyFailed);
      continue;
    }
    const bool renew = std::find(renewKept.begin(), renewKept.end(), slot->number) != renewKept.end();
    Status copied = copyIntoSlot(
        fs, where, entries[i], *slot, [&](int percent) { observer.showProgress(percent); }, renew);
    if (!copied) failures.push_back({entries[i], slot->number, copied.message()});
    observer.showStatus(copied ? kCopyFinished : kCopyFailed);
  }
  return failures;
}

}  // namespace brimwell

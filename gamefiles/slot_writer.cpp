/*
 * Writes hat models into the slots: copyXom walks the selection entries in order, maps position i
 * to its slot and calls copyIntoSlot for each, which keeps the game's model once before the first
 * overwrite; giveBackFreedSlots copies those kept originals back over the slots from a given
 * number on. Both go on after a failure and return every slot that failed.
 */
#include "gamefiles/slot_writer.h"

#include "fileio/file_ops.h"
#include "fileio/paths.h"

namespace brimwell {

Status copyIntoSlot(FileSystem& fs, const Locations& where, const std::string& entry,
                    const HatSlot& slot, const std::function<void(int)>& progress) {
  const std::string target = where.slotModel(slot);
  const std::string kept = where.slotModelBackup(slot);
  // Checked first, so a read-only slot file fails before any kept original is taken.
  if (Status s = checkNotReadOnly(fs, target); !s) return s;
  auto keptKind = fs.query(kept);
  if (!keptKind) return keptKind.status();
  if (*keptKind == PathKind::Missing) {
    auto targetKind = fs.query(target);
    if (!targetKind) return targetKind.status();
    // A slot with no file of its own gets nothing kept, and the hat's model is still copied there.
    if (*targetKind == PathKind::File) {
      // Checked again once the copy is complete: another run that kept the
      // game's model meanwhile may already have put its hat in the slot.
      Status s = copyFileIfMissing(fs, target, kept);
      if (!s) return s;
    }
  }
  return copyFileSafely(fs, where.catalogueModel(entry), target, progress);
}

std::vector<SlotCopyFailure> giveBackFreedSlots(FileSystem& fs, const Locations& where, int firstFreeSlot) {
  std::vector<SlotCopyFailure> failures;
  for (const HatSlot& slot : hatSlots()) {
    if (slot.number < firstFreeSlot) continue;
    const std::string kept = where.slotModelBackup(slot);
    auto keptKind = fs.query(kept);
    // A failed query is not skipped: it falls through and is reported as this slot's failure.
    if (keptKind && *keptKind != PathKind::File) continue;  // the slot never carried a hat
    Status given = keptKind ? Status::success() : keptKind.status();
    if (given) {
      auto same = filesHaveSameBytes(fs, kept, where.slotModel(slot));
      if (!same) given = same.status();
      else if (*same) continue;
    }
    if (given) given = checkNotReadOnly(fs, where.slotModel(slot));
    if (given) given = copyFileSafely(fs, kept, where.slotModel(slot));
    if (!given) failures.push_back({std::string(fileNameOf(kept)), slot.number, given.message()});
  }
  return failures;
}

std::vector<SlotCopyFailure> copyXom(FileSystem& fs, const Locations& where,
                                     const std::vector<std::string>& entries,
                                     InstallObserver& observer) {
  observer.showStatus(kCopyStarting);
  std::vector<SlotCopyFailure> failures;
  const std::size_t n = entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto slot = slotForPosition(static_cast<int>(i));
    if (!slot) {
      // Entries beyond the last slot are each recorded against slot i + 1, and the loop goes on.
      failures.push_back({entries[i], static_cast<int>(i) + 1, "there is no hat slot for it"});
      observer.showStatus(kCopyFailed);
      continue;
    }
    Status copied = copyIntoSlot(fs, where, entries[i], *slot,
                                 [&](int percent) { observer.showProgress(percent); });
    if (!copied) failures.push_back({entries[i], slot->number, copied.message()});
    observer.showStatus(copied ? kCopyFinished : kCopyFailed);
  }
  return failures;
}

}  // namespace brimwell

// Which files go into the hat slots and beside them, in the order they are
// replaced: kept originals before the slots they keep.
#include "game/slot_writer.h"

#include <algorithm>

#include "fileio/paths.h"
#include "game/model_check.h"

namespace brimwell {

Status stageSlotCopies(FileSystem& fs, StagedReplacement& staged, const Locations& where,
                       const std::vector<std::string>& entries, InstallObserver& observer,
                       const std::vector<int>& renewKept) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto slot = slotForPosition(static_cast<int>(i));
    if (!slot) return Status::failure("There is no hat slot for " + entries[i] + ".");
    const std::string target = where.slotModel(*slot);
    const std::string kept = where.slotModelBackup(*slot);
    const bool renew = std::find(renewKept.begin(), renewKept.end(), slot->number) != renewKept.end();
    if (renew) {
      staged.copy(target, kept);  // the kept copy is damaged, the slot file still the game's own
    } else {
      auto keptKind = fs.query(kept);
      if (!keptKind) return keptKind.status();
      if (*keptKind == PathKind::Missing) {
        auto targetKind = fs.query(target);
        if (!targetKind) return targetKind.status();
        if (*targetKind == PathKind::File) staged.copy(target, kept);
      }
    }
  }
  observer.copiesStarting(entries);
  observer.showStatus(kCopyStarting);
  // The model was checked before the run, but the catalogue file may change
  // until it is copied: the copy itself is checked again before it goes
  // into the slot.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string source = where.catalogueModel(entries[i]);
    staged.copy(
        source, where.slotModel(*slotForPosition(static_cast<int>(i))),
        [&observer](int percent) { observer.showProgress(percent); },
        [&observer] { observer.showStatus(kCopyFinished); },
        [&fs, name = std::string(fileNameOf(source))](const std::string& copy) {
          return checkStagedModel(fs, copy, name);
        });
  }
  return Status::success();
}

std::vector<SlotCopyFailure> stageGiveBacks(StagedReplacement& staged, const Locations& where,
                                            const std::vector<FreedSlot>& freed) {
  std::vector<SlotCopyFailure> lost;
  for (const FreedSlot& f : freed) {
    const std::string kept = where.slotModelBackup(f.slot);
    if (f.lost.empty())
      staged.copy(kept, where.slotModel(f.slot));
    else
      lost.push_back({std::string(fileNameOf(kept)), f.slot.number, f.lost});
  }
  return lost;
}

}  // namespace brimwell

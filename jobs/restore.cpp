// Restore Original: checks first (a readable backup, every file writable),
// then the table and the slot models all or nothing, then the record of
// installed hats.
#include "jobs/restore.h"

#include <algorithm>
#include <optional>

#include "catalogue/installed_set.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "game/attachment_table.h"
#include "game/kept_original.h"
#include "jobs/run_journal.h"

namespace brimwell {
namespace {

// Whether an install run has been made: the marker or a kept slot model exists.
bool hatsWereInstalled(FileSystem& fs, const Locations& where) {
  auto marker = fs.query(where.backupMarker());
  if (marker && *marker == PathKind::File) return true;
  for (const HatSlot& slot : hatSlots()) {
    auto kept = fs.query(where.slotModelBackup(slot));
    if (kept && *kept == PathKind::File) return true;
  }
  return false;
}

}  // namespace

Result<RestoreOutcome> restoreOriginal(FileSystem& fs, const Locations& where) {
  if (where.gameDir.empty()) return Status::failure("The game's folder is unknown, so there is nothing to restore.");
  // Held until the last slot model is back. A restore writes nothing beside
  // the program, so a read-only program folder does not stop it.
  auto lock = lockRun(fs, Locations{{}, where.gameDir});
  if (!lock) return lock.status();
  return restoreOriginal(*lock, fs, where);
}

Result<RestoreOutcome> restoreOriginal(const RunLock&, FileSystem& fs, const Locations& where) {
  const std::string backup = where.backupTable();
  auto kind = fs.query(backup);
  if (!kind) return kind.status();
  if (*kind != PathKind::File) {
    if (hatsWereInstalled(fs, where))
      return Status::failure("The backup of the game's table (" + backup +
                             ") is missing, so Brimwell can't put the game's original table back, "
                             "and nothing was changed. Repair the game's installation (or reinstall "
                             "the game) to get its original files back.");
    return Status::failure("There is no backup of the game's table yet (" + backup +
                           "). Brimwell takes it at the first install run, so the game's files "
                           "are still the originals.");
  }
  // The backup goes over the live table only if the game could start with it.
  auto content = readWholeFile(fs, backup, kTableFileCap);
  if (!content) return content.status();
  auto table = AttachmentTable::load(std::move(*content), backup);
  if (!table)
    return Status::failure("Nothing was restored: " + table.message() +
                           " Put back, the game could not start with it. Repair the game's "
                           "installation (or reinstall the game) to get its original files back.");
  // Every file restore writes is checked before the first is written. A
  // kept model that fails the model check is never put back.
  std::optional<SlotUsers> users;  // the table before the restore; read only when needed
  auto usersBefore = [&]() -> const SlotUsers& {
    if (!users) users = slotUsersOfLiveTable(fs, where);
    return *users;
  };
  std::vector<std::string> problems, lost, folders;
  std::vector<HatSlot> putBack;
  auto checkTarget = [&](const std::string& target) {
    const std::string folder(folderOf(target));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
      if (Status s = checkCanWriteIn(fs, folder); !s) problems.push_back(s.message());
    }
    if (Status s = checkNotReadOnly(fs, target); !s) problems.push_back(s.message());
  };
  checkTarget(where.liveTable());
  for (const HatSlot& slot : hatSlots()) {
    auto kept = inspectKeptOriginal(fs, where, slot, usersBefore);
    if (!kept)
      problems.push_back(kept.message());
    else if (kept->kind == KeptOriginal::Lost)
      lost.push_back(kept->problem);
    else if (kept->kind == KeptOriginal::Trusted) {
      putBack.push_back(slot);
      checkTarget(where.slotModel(slot));
    }
    // Renewable: the slot file is still the game's own model.
  }
  if (!problems.empty()) {
    std::string message = "Nothing was restored:";
    for (const std::string& p : problems) message += "\n- " + p;
    return Status::failure(message);
  }

  // The table and every slot model together, or nothing.
  StagedReplacement staged(fs);
  for (const HatSlot& slot : putBack) staged.copy(where.slotModelBackup(slot), where.slotModel(slot));
  staged.write(where.liveTable(), std::string(table->original()));
  // The table carries no hat of Brimwell's any more, nor does the record.
  auto record = fs.query(where.installedSet());
  if (!record) return Status::failure("Nothing was restored: " + record.message());
  if (*record != PathKind::Missing) staged.write(where.installedSet(), "");
  if (Status committed = commitJob(staged, where, JobFolder::Game); !committed) return committed;

  RestoreOutcome outcome;
  outcome.slotModelsRestored = static_cast<int>(putBack.size());
  for (const std::string& why : lost) outcome.notRestored += (outcome.notRestored.empty() ? "" : "\n") + why;
  return outcome;
}

}  // namespace brimwell

#include "gamefiles/backup.h"

#include "fileio/file_ops.h"
#include "gamefiles/run_lock.h"

namespace brimwell {

Result<bool> backupPending(FileSystem& fs, const Locations& where) {
  auto marker = fs.query(where.backupMarker());
  if (!marker)
    return Status::failure(marker.message() +
                           ". Brimwell needs to know whether it has already backed up the game's "
                           "table; fix the access to that file and try again.");
  return *marker == PathKind::Missing;
}

Result<PristineTable> readPristineTable(FileSystem& fs, const Locations& where) {
  auto pending = backupPending(fs, where);
  if (!pending) return pending.status();
  PristineTable table;
  table.backupPending = *pending;
  table.path = table.backupPending ? where.liveTable() : where.backupTable();

  auto kind = fs.query(table.path);
  if (!kind) return kind.status();
  if (*kind != PathKind::File) {
    if (table.backupPending)
      return Status::failure(table.path +
                             " does not exist, so there is no attachment table to back up. Check "
                             "that the game folder is right, or repair the game's installation.");
    return Status::failure(where.backupMarker() + " says the game's table was backed up, but " +
                           table.path +
                           " is missing. Put the game's original WormAttachments.xml back (for "
                           "example by repairing the game), delete backup.cfg, and try again.");
  }
  auto content = readWholeFile(fs, table.path);
  if (!content) return content.status();
  table.content = std::move(*content);
  return table;
}

Status checkBackup(FileSystem& fs, const Locations& where, bool pending, std::string_view pristine) {
  if (!pending) return Status::success();
  Status written = writeFileSafely(fs, where.backupTable(), {pristine});
  if (!written) return written;
  return createEmptyFile(fs, where.backupMarker());
}

Result<RestoreOutcome> restoreOriginal(FileSystem& fs, const Locations& where) {
  if (where.gameDir.empty())
    return Status::failure("The game's folder is unknown, so there is nothing to restore.");
  auto lock = lockRun(fs, where);  // held until the last slot model is back
  if (!lock) return lock.status();
  const std::string backup = where.backupTable();
  auto kind = fs.query(backup);
  if (!kind) return kind.status();
  if (*kind != PathKind::File)
    return Status::failure("There is no backup of the game's table yet (" + backup +
                           "). Brimwell takes it at the first install run, so the game's files "
                           "are still the originals.");
  if (Status s = checkNotReadOnly(fs, where.liveTable()); !s) return s;
  Status table = copyFileSafely(fs, backup, where.liveTable());
  if (!table) return table;

  RestoreOutcome outcome;
  std::string problems;
  for (const HatSlot& slot : hatSlots()) {
    const std::string kept = where.slotModelBackup(slot);
    auto keptKind = fs.query(kept);
    Status restored = keptKind ? Status::success() : keptKind.status();
    if (keptKind && *keptKind == PathKind::File) {
      restored = checkNotReadOnly(fs, where.slotModel(slot));
      if (restored) restored = copyFileSafely(fs, kept, where.slotModel(slot));
      if (restored) ++outcome.slotModelsRestored;
    }
    if (!restored) problems += "\n" + restored.message();
  }
  if (!problems.empty())
    return Status::failure("The attachment table was restored, but some of the game's model "
                           "files were not:" + problems);
  return outcome;
}

}  // namespace brimwell

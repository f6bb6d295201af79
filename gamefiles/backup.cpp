// The first run's backup of the table and its marker, and Restore Original:
// checks first (a readable backup, every file writable), then the table, the
// slot models and the record of installed hats.
#include "gamefiles/backup.h"

#include <algorithm>
#include <optional>

#include "attachments/attachment_table.h"
#include "attachments/table_hats.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "gamefiles/kept_original.h"
#include "gamefiles/run_lock.h"
#include "selection/installed_set.h"

namespace brimwell {
namespace {

// One folder, however it is named (a link, "..", another spelling).
bool isSameFolder(FileSystem& fs, const std::string& a, const std::string& b) {
  if (a == b) return true;
  auto first = fs.identity(a);
  auto second = fs.identity(b);
  return first && second && *first == *second;
}

}  // namespace

Result<bool> backupPending(FileSystem& fs, const Locations& where) {
  auto marker = fs.query(where.backupMarker());
  if (!marker)
    return Status::failure(marker.message() +
                           ". Brimwell needs to know whether it has already backed up the game's "
                           "table; fix the access to that file and try again.");
  if (*marker == PathKind::Missing) return true;
  auto marked = readWholeFile(fs, where.backupMarker());
  if (!marked)
    return Status::failure(marked.message() +
                           ". Brimwell needs to know whether it has already backed up the game's "
                           "table; fix the access to that file and try again.");
  std::string folder = std::move(*marked);
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  // An empty marker, as written before markers named their game, belongs
  // to the folder in use. A marker of another game folder leaves this one
  // unmarked: its backup, where it exists, is used; otherwise it is taken.
  if (folder.empty()) return false;
  // Written relative by older versions: it counted from wherever the
  // program ran, and the program's folder is the one place that stays.
  return !isSameFolder(fs, resolveAgainst(where.appDir, folder), where.gameDir);
}

Result<PristineTable> readPristineTable(FileSystem& fs, const Locations& where) {
  auto pending = backupPending(fs, where);
  if (!pending) return pending.status();
  auto backup = fs.query(where.backupTable());
  if (!backup) return backup.status();
  PristineTable table;
  table.markerPending = *pending;
  table.backupPending = *pending && *backup == PathKind::Missing;
  table.path = table.backupPending ? where.liveTable() : where.backupTable();

  auto kind = fs.query(table.path);
  if (!kind) return kind.status();
  if (*kind != PathKind::File) {
    if (table.backupPending)
      return Status::failure(table.path +
                             " does not exist, so there is no attachment table to back up. Check "
                             "that the game folder is right, or repair the game's installation.");
    if (table.markerPending)
      return Status::failure(table.path + " is not a file, so it can't hold the backup of the game's "
                             "table. Move it out of the way and try again.");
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

Status checkTableIsOriginal(const AttachmentTable& table, const std::string& path) {
  const std::vector<TableHat> hats = hatsOfBrimwell(table);
  if (hats.empty()) return Status::success();
  return Status::failure(
      path + " already holds hats that Brimwell added: " + hatNamesText(hats) +
      ". It is not the game's original table, so Brimwell won't keep it as the backup that every "
      "install run and \"Restore Original\" start from. If you moved WormAttachmentsBACKUP.xml away, "
      "put it back; otherwise repair the game's installation (or reinstall the game) to get its "
      "original table back, then try again.");
}

Status checkBackup(FileSystem& fs, const Locations& where, const PristineTable& table,
                   std::string_view pristine) {
  if (table.backupPending) {
    auto backup = fs.query(where.backupTable());
    if (!backup) return backup.status();
    if (*backup != PathKind::Missing)
      return Status::failure("Another Brimwell run backed up the game's table meanwhile, from a table "
                             "that may already hold its hats. Try again.");
    Status written = writeFileSafely(fs, where.backupTable(), {pristine});
    if (!written) return written;
  }
  if (!table.markerPending) return Status::success();
  // Absolute, so that the marker means the same folder wherever the next run starts.
  auto gameDir = fs.absolutePath(where.gameDir);
  if (!gameDir) return gameDir.status();
  return writeFileSafely(fs, where.backupMarker(), {*gameDir});
}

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
  if (where.gameDir.empty())
    return Status::failure("The game's folder is unknown, so there is nothing to restore.");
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
  auto content = readWholeFile(fs, backup);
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
    if (!kept) problems.push_back(kept.message());
    else if (kept->kind == KeptOriginal::Lost) lost.push_back(kept->problem);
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

  Status restoredTable = writeFileSafely(fs, where.liveTable(), {table->original()});
  if (!restoredTable) return restoredTable;

  RestoreOutcome outcome;
  std::string notRestored;
  for (const HatSlot& slot : putBack) {
    Status restored = copyFileSafely(fs, where.slotModelBackup(slot), where.slotModel(slot));
    if (restored) ++outcome.slotModelsRestored;
    else notRestored += "\n" + restored.message();
  }
  for (const std::string& why : lost) notRestored += "\n" + why;
  // The table carries no hat of Brimwell's any more. Best effort: a record
  // whose hats the table does not carry is never shown anyway.
  clearInstalledSet(fs, where);
  if (!notRestored.empty())
    return Status::failure("The attachment table was restored, but some of the game's model "
                           "files were not:" + notRestored);
  return outcome;
}

}  // namespace brimwell

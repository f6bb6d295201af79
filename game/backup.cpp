// The first run's backup of the table and its marker.
#include "game/backup.h"

#include <algorithm>
#include <optional>

#include "game/attachment_table.h"
#include "game/table_hats.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"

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
  auto marked = readWholeFile(fs, where.backupMarker(), kBackupMarkerFileCap);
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
      return Status::failure(table.path +
                             " is not a file, so it can't hold the backup of the game's "
                             "table. Move it out of the way and try again.");
    return Status::failure(where.backupMarker() + " says the game's table was backed up, but " + table.path +
                           " is missing. Put the game's original WormAttachments.xml back (for "
                           "example by repairing the game), delete backup.cfg, and try again.");
  }
  auto content = readWholeFile(fs, table.path, kTableFileCap);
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

Result<std::string> stageBackup(FileSystem& fs, StagedReplacement& staged, const Locations& where,
                                const PristineTable& table, std::string_view pristine) {
  if (table.backupPending) {
    // Written by anything that does not take the run lock, it may hold
    // another table: never written over.
    auto backup = fs.query(where.backupTable());
    if (!backup) return backup.status();
    if (*backup != PathKind::Missing)
      return Status::failure(
          "Another Brimwell run backed up the game's table meanwhile, from a table "
          "that may already hold its hats. Try again.");
    staged.writeBorrowed(where.backupTable(), {pristine});
  }
  if (!table.markerPending) return std::string();
  // Absolute, so that the marker means the same folder wherever the next run starts.
  return fs.absolutePath(where.gameDir);
}

}  // namespace brimwell

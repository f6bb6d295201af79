#pragma once
// The one-time backup of the attachment table and its marker (backup.cfg
// beside the program).

#include <string>
#include <string_view>

#include "game/attachment_table.h"
#include "fileio/file_system.h"
#include "fileio/staged_replacement.h"
#include "game/locations.h"

namespace brimwell {

// The marker names one folder; past this a file is no marker.
inline constexpr FileSizeCap kBackupMarkerFileCap{64 * 1024, "Brimwell's backup marker"};

// The table every install run starts from: the backup once it has been
// taken, or else the live table that is about to become the backup. A backup
// that exists is always used and never overwritten, whatever the marker says:
// another copy of Brimwell (another program folder) may have taken it.
struct PristineTable {
  bool backupPending = false;  // the marker is pending and there is no backup
  bool markerPending = false;  // the marker is missing or names another game folder
  std::string path;            // where `content` was read from
  std::string content;
};

// The marker holds the game folder whose table was backed up, absolute (an
// empty one, as earlier versions wrote it, belongs to the folder in use; a
// relative one counts from the program's folder; one folder under another
// name is the same folder). True when it is missing or names another game
// folder, so that this folder's backup,
// where it exists, is used, and otherwise taken. The marker counts as absent
// only when it certainly does not exist; any other failure to look at it is
// an error, never a reason to back up again.
Result<bool> backupPending(FileSystem& fs, const Locations& where);

Result<PristineTable> readPristineTable(FileSystem& fs, const Locations& where);

// A table that already holds hats of Brimwell's is not the game's original
// (a backup deleted or moved, a marker of another folder): it must never
// become the backup, or "Restore Original" would leave those hats in the
// game. Fails naming the hats and how to get the original back.
Status checkTableIsOriginal(const AttachmentTable& table, const std::string& path);

// When the backup is pending, adds `pristine` (the live table as read) to
// `staged` as the backup, without a copy: the bytes must stay until staging
// is done. Returns the marker's content (naming the game folder) when the
// marker is pending, "" when it is not: the caller adds it last, so that the
// marker never names a folder without a complete backup.
Result<std::string> stageBackup(FileSystem& fs, StagedReplacement& staged, const Locations& where,
                                const PristineTable& table, std::string_view pristine);

}  // namespace brimwell

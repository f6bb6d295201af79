#pragma once
// The installed set: the catalogue entries the last install run put into the
// game, in slot order (slot 1 first). The install run records it after it
// saved the table, "Restore Original" empties it, and at start-up it becomes
// the selection again, so that the next run keeps the hats the game has.
// The record lies beside the game's table (Locations::installedSet), one
// file name per line after a comment line.

#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_system.h"
#include "gamefiles/locations.h"
#include "selection/catalogue.h"

namespace brimwell {

// The text of a record of `entries`.
std::string installedSetText(const std::vector<std::string>& entries);

struct ParsedInstalledSet {
  std::vector<std::string> entries;  // the usable lines, in slot order
  std::vector<std::string> dropped;  // one sentence per line left out, saying why
};

// Keeps what is usable: at most 17 distinct plain file names without control
// characters or folder separators; comment and empty lines are skipped.
ParsedInstalledSet parseInstalledSet(std::string_view text);

// Writes the record safely.
Status recordInstalledSet(FileSystem& fs, const Locations& where, const std::vector<std::string>& entries);

// Empties an existing record (a missing one stays missing).
Status clearInstalledSet(FileSystem& fs, const Locations& where);

// The selection the program starts with.
struct InstalledSelection {
  std::vector<std::string> entries;        // recorded, carried by the table, in the catalogue
  std::vector<std::string> missingModels;  // recorded and carried, but the catalogue file is gone
  std::vector<std::string> dropped;        // damaged record lines or an unreadable record, why
};

// Reads the record and keeps the entries whose hat object the live table
// still carries and whose model file the catalogue still has. Never writes.
InstalledSelection loadInstalledSelection(FileSystem& fs, const Locations& where,
                                          const std::vector<CatalogueEntry>& catalogue);

// The one start-up message about what was left out; empty when all is well.
std::string installedSelectionNotice(const InstalledSelection& selection);

}  // namespace brimwell

#pragma once
// The installed set: the hats the game has from Brimwell. The game's table
// says which hats it carries and in which slot (game/table_hats.h);
// the record beside the table (Locations::installedSet) only tells which
// catalogue file each hat came from: one file name per line after a comment
// line, slot 1 first. Each install run rewrites the record, a restore
// empties it, and at start-up the set becomes the selection again, so that
// the next run keeps the hats the game has.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_system.h"
#include "game/hat_slot.h"
#include "game/locations.h"
#include "catalogue/catalogue.h"

namespace brimwell {

// 17 file names and a comment line; past this a file is no record.
inline constexpr FileSizeCap kInstalledSetFileCap{std::uint64_t{1} << 20, "the record of installed hats"};

// The text of a record of `entries`.
std::string installedSetText(const std::vector<std::string>& entries);

struct ParsedInstalledSet {
  std::vector<std::string> entries;  // the usable lines, in slot order
  std::vector<std::string> dropped;  // one sentence per line left out, saying why
};

// Keeps what is usable: at most 17 distinct plain file names without control
// characters or folder separators; comment and empty lines are skipped.
ParsedInstalledSet parseInstalledSet(std::string_view text);


// One hat the game's table carries, and the catalogue file it came from.
struct GameHat {
  std::string hatName;
  HatSlot slot;
  // In the catalogue's spelling; the recorded name when that file is not in
  // the catalogue; empty when neither the record nor the catalogue tells.
  std::string file;
  bool recorded = false;     // the record names the hat's file
  bool inCatalogue = false;  // `file` is in the catalogue, so the hat can be installed again
  // False when the slot file does not hold the bytes of `file` (a run that
  // stopped halfway in an older version, a slot changed by hand): the game
  // shows the hat with another model. True where that can't be told.
  bool modelInSlot = true;
};

struct InstalledSet {
  std::vector<GameHat> hats;             // in slot order
  std::vector<std::string> recordNotes;  // record lines left out, each saying why

  // The hats whose file is not in the catalogue: no run can keep them.
  std::vector<GameHat> unmatched() const;
  // Whether some hat's slot does not hold its model.
  bool disagrees() const;
};

// Reads the game's table and the record: a hat the record does not name is
// matched to the one catalogue file with its hat name, if there is exactly
// one. Fails when the table or the record cannot be read (a missing record
// names nothing). Never writes.
Result<InstalledSet> readInstalledSet(FileSystem& fs, const Locations& where,
                                      const std::vector<CatalogueEntry>& catalogue, SameFileName same);

// `"Fez" in slot 3`, with why its file is not known where it is not.
std::string describeGameHat(const GameHat& hat);

// The selection the window starts with.
struct InstalledSelection {
  std::vector<std::string> entries;  // the files of the hats the game has, where known, in slot order
  std::vector<GameHat> leftOut;      // hats the game has whose file is not in the catalogue
  std::vector<GameHat> misplaced;    // hats whose slot does not hold their model
  std::string problem;               // why the game's hats could not be read; empty when they were
};

// Nothing when the game's folder is unknown. Never writes.
InstalledSelection loadInstalledSelection(FileSystem& fs, const Locations& where,
                                          const std::vector<CatalogueEntry>& catalogue, SameFileName same);

// The one start-up message about what was left out; empty when all is well.
std::string installedSelectionNotice(const InstalledSelection& selection);

}  // namespace brimwell

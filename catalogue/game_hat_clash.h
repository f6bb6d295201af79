#pragma once
// Hats whose ids the game's own table already holds (a catalogue hat named
// like one of the game's hats, "Army.xom" beside the game's Army): the game
// would show one of the two. The install run refuses them, and the window
// refuses to pick them, with the same words.

#include <string>
#include <vector>

#include "game/attachment_table.h"
#include "fileio/file_system.h"
#include "game/locations.h"

namespace brimwell {

struct NamedHat {
  std::string entry;    // the catalogue file name
  std::string hatName;  // its hat name
};

// One text per hat, in order: why the table can't take it, or empty when it
// can. One walk over the table answers for every hat.
std::vector<std::string> clashesWithTable(const AttachmentTable& table, const std::vector<NamedHat>& hats);

// The same for catalogue entries, against the table every run starts from
// (the backup, or the game's table before it is taken). Every text is empty
// when that table can't be read: the run then says why.
std::vector<std::string> clashesWithGameHats(FileSystem& fs, const Locations& where,
                                             const std::vector<std::string>& entries);

}  // namespace brimwell

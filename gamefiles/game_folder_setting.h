#pragma once
// The game folder the player chose, kept in settings.ini beside the program:
// UTF-8 text, one "Name=value" line each, every line ending in a line break.
// Lines this version does not know (a newer version's) are kept as they are.

#include <string>

#include "fileio/file_system.h"

namespace brimwell {

// The chosen folder; empty when none was chosen or the file is missing,
// empty, too large, not text, or its line was cut off.
std::string readChosenGameFolder(FileSystem& fs, const std::string& settingsFile);

// Records the choice, written safely; the file's other lines stay.
Status saveChosenGameFolder(FileSystem& fs, const std::string& settingsFile, const std::string& folder);

// The player's choice of a game folder: refused, naming the missing file,
// when the folder does not hold the game; otherwise kept in the settings.
Status chooseGameFolder(FileSystem& fs, const std::string& settingsFile, const std::string& folder);

}  // namespace brimwell

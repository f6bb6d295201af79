#pragma once
// The game folder the player chose, kept in settings.ini beside the program:
// UTF-8 text (a byte order mark allowed), one "Name=value" line each. Lines
// this version does not know (a newer version's) are kept as they are.

#include <string>

#include "fileio/file_system.h"

namespace brimwell {

// The chosen folder, a relative one resolved against the folder of the
// settings file; empty when none was chosen or the file is missing, empty,
// too large or not text.
std::string readChosenGameFolder(FileSystem& fs, const std::string& settingsFile);

// Records the choice, written safely; the file's other lines stay.
Status saveChosenGameFolder(FileSystem& fs, const std::string& settingsFile, const std::string& folder);

// The player's choice of a game folder: refused, naming the missing file,
// when the folder does not hold the game; otherwise kept, absolute, in the
// settings.
Status chooseGameFolder(FileSystem& fs, const std::string& settingsFile, const std::string& folder);

}  // namespace brimwell

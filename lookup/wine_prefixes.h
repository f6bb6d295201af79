#pragma once
// Games inside Wine prefixes, for the command line off Windows: the usual
// prefixes, each one's registry (system.reg) and the mapping of a Windows
// path to a Linux one through the prefix's dosdevices links. Linux paths
// with "/" only.

#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "lookup/game_folder_lookup.h"

namespace brimwell {

// $WINEPREFIX, ~/.wine, the "pfx" folder of each entry of Steam's
// steamapps/compatdata (in ~/.steam/steam and ~/.local/share/Steam), the
// prefixes of Lutris (~/Games/*) and of Bottles
// (~/.local/share/bottles/bottles/*). Only folders that hold a system.reg,
// each once, however many links lead to it.
std::vector<std::string> winePrefixes(FileSystem& fs, const std::string& home, const std::string& winePrefixEnv);

// "C:\Games\Worms 4 Mayhem" -> "<prefix>/drive_c/Games/Worms 4 Mayhem": the
// drive through dosdevices/c: (links followed as Wine follows them, a
// bounded number of times), each further name matched without regard to
// case, as Wine does. Fails when the path is not an absolute drive path, a
// name is "." or "..", a link loops or a folder on the way is missing.
Result<std::string> linuxPathInPrefix(FileSystem& fs, const std::string& prefix, const std::string& windowsPath);

// The games the two keys of each prefix name, where the folder holds the game.
// A prefix whose registry can't be read (too large, unreadable) is not
// searched; `skipped`, when given, gets a sentence for each.
std::vector<GameInPrefix> gamesInWinePrefixes(FileSystem& fs, const std::string& home, const std::string& winePrefixEnv,
                                              std::vector<std::string>* skipped = nullptr);

}  // namespace brimwell

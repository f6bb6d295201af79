#pragma once
// brimwell-cli: the install run from the command line, for scripts and for
// players whose game lives in a Wine prefix.

#include <ostream>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "lookup/game_folder_lookup.h"
#include "platform/file_names.h"
#include "catalogue/catalogue.h"

namespace brimwell {

// Where the game is looked for when --game-dir is not given, besides the
// folder chosen in the settings of the application folder. Given from
// outside, so that tests can use a fake registry or a temporary home.
struct GameSearch {
  GameRegistry* registry = nullptr;  // the game's registry keys; none: no registry is read
  // Off Windows: the Wine prefixes of $HOME and $WINEPREFIX (both empty:
  // no prefix is searched).
  std::string home;
  std::string winePrefix;
};

struct CliEnvironment {
  FileSystem& fs;
  std::string defaultAppDir;   // the executable's folder
  GameSearch game;             // without --game-dir
  std::ostream& out;           // results: what a script reads
  std::ostream& err;           // messages, progress and errors
  bool errIsTerminal = false;  // progress may redraw its line
  SameFileName sameFileName = &brimwell::sameFileName;
  // Off Windows the game runs in Wine, which finds its files in any letter
  // case: so do the commands that use the game.
  bool gameFilesInAnyCase = false;
  // Makes the default folder's catalogue when a command uses that folder
  // (none: the folder is used as it is).
  void (*makeDefaultAppDir)(const std::string& folder) = nullptr;
};

// Exit status: 0 success, 1 refusal or failure, 2 usage error.
int runCli(const std::vector<std::string>& args, const CliEnvironment& env);

}  // namespace brimwell

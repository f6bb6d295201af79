#pragma once
// Where the program lives.

#include <string>

namespace brimwell {

// The folder that holds the running executable, without a trailing separator.
std::string executableFolder();

// The Codemasters key's "InstallDir" (see platform/game_registry.h).
struct GameFolderLookup {
  bool keyOpened = false;
  std::string gameDir;
};
GameFolderLookup lookUpGameFolder();

}  // namespace brimwell

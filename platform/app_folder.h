#pragma once
// Where the program lives and where the game lives.

#include <string>

namespace brimwell {

// The folder that holds the running executable, without a trailing separator.
std::string executableFolder();

struct GameFolderLookup {
  bool keyOpened = false;  // false: the game's registry key could not be opened
  std::string gameDir;     // the "InstallDir" value as stored; empty if none
};

// Windows: HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem, "InstallDir" (compared
// case-sensitively), in the registry view 32-bit programs see. Elsewhere
// there is no registry: keyOpened stays false.
GameFolderLookup lookUpGameFolder();

}  // namespace brimwell

#pragma once
// Which folder holds Worms 4 Mayhem. One lookup for the window and the
// command line; the first candidate that holds the game wins:
//   1. the folder the player chose, while it still holds the game;
//   2. the folder Brimwell is in, then its parents (a portable copy unpacked
//      inside the game's folder, say <game>\Tools\Brimwell);
//   3. HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem, "InstallDir" (32-bit view);
//   4. HKLM\SOFTWARE\Team17 Software Ltd\Worms 4 Mayhem, "InstallDir";
//   5. the games found in Wine prefixes (the command line off Windows).
// When none holds the game but the Codemasters key gave a value, that value
// is used anyway, so that every refusal names the path the registry gave.

#include <functional>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "game/locations.h"
#include "platform/registry.h"

namespace brimwell {

// The registry reads, behind an interface so that tests can fake them.
class GameRegistry {
 public:
  virtual ~GameRegistry() = default;
  // Whether the system has a registry at all (not off Windows).
  virtual bool exists() const = 0;
  // HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem, "InstallDir" compared
  // case-sensitively, in the view 32-bit programs see.
  virtual RegistryValue codemasters() = 0;
  // HKLM\SOFTWARE\Team17 Software Ltd\Worms 4 Mayhem, "InstallDir", same view.
  virtual RegistryValue team17() = 0;
};

inline constexpr const char* kCodemastersKey = "HKLM\\SOFTWARE\\CODEMASTERS\\Worms 4 Mayhem";
inline constexpr const char* kTeam17Key = "HKLM\\SOFTWARE\\Team17 Software Ltd\\Worms 4 Mayhem";

enum class GameFolderSource { NotFound, Chosen, BrimwellFolder, CodemastersKey, Team17Key, WinePrefix, CommandLine };

// A game found inside a Wine prefix.
struct GameInPrefix {
  std::string gameDir;      // the Linux path of the game's folder
  std::string prefix;       // the prefix's folder
  GameFolderSource key;     // which of the two keys named it
  std::string windowsPath;  // the key's value, as Wine programs see it
};

struct GameFolderCandidates {
  std::string chosen;                // from the settings file; empty if none
  GameRegistry* registry = nullptr;  // none: no registry is read
  // Scans the Wine prefixes; called only when nothing before holds the game.
  std::function<std::vector<GameInPrefix>()> scanWinePrefixes;
  std::string appDir;  // the folder Brimwell is in; empty: neither it nor its parents are tried
};

struct GameFolder {
  std::string path;  // the folder in use; empty when the game was not found
  GameFolderSource source = GameFolderSource::NotFound;
  bool holdsGame = false;                       // false for the Codemasters key's value used anyway
  std::string prefix;                           // WinePrefix: the prefix it lies in
  bool codemastersKeyMissing = false;           // the registry was read and the key could not be opened
  std::string staleChoice;                      // the chosen folder when it does not hold the game
  std::vector<GameInPrefix> severalInPrefixes;  // two or more games in Wine prefixes: none is used
};

GameFolder findGameFolder(FileSystem& fs, const GameFolderCandidates& candidates);

// Whether the folder has data\Tweak\WormAttachments.xml or its backup.
bool holdsGame(FileSystem& fs, const std::string& folder);
// The same, with a message naming the missing file when it does not.
Status checkHoldsGame(FileSystem& fs, const std::string& folder);

// "settings.ini names X, which does not hold the game" for a chosen folder
// that could not be used; empty when there is none.
std::string staleChoiceText(const GameFolder& game);

// Where the folder in use came from, in words ("the folder chosen in the
// Game menu", "the registry key HKLM\...", "the Wine prefix ~/.wine", ...).
std::string describeSource(const GameFolder& game);

// The window's line when the game was not found: kGameNotFoundText, and the
// chosen folder that could not be used, if any.
std::string gameNotFoundLine(const GameFolder& game);

}  // namespace brimwell

/*
 * Finds the game's folder for a command. A --game-dir value is taken as it stands and only marked
 * with whether it holds the game. Otherwise the saved menu choice, the registry, the app folder
 * and, when home or a Wine prefix is known, a scan of Wine prefixes go to findGameFolder. The scan
 * fills a list of skipped prefixes, which is appended to any failure, or printed as a note on
 * stderr on success unless quiet. A failure message names only the sources that were searched and
 * ends with how to give the folder.
 */
#include "cli/game_folder.h"

#include "lookup/game_folder_setting.h"
#include "lookup/wine_prefixes.h"

namespace brimwell {
namespace {

constexpr const char* kHowToGiveIt =
    "; give the game's folder with --game-dir DIR, or choose it in the Game menu of Brimwell's window";

// Any key that is not the Team17 key is named as the Codemasters key.
const char* keyName(GameFolderSource key) { return key == GameFolderSource::Team17Key ? kTeam17Key : kCodemastersKey; }

// Names only what was searched: off Windows no registry is read, so none is
// spoken of.
std::string notFound(const GameFolder& game, bool registryRead, bool prefixesSearched) {
  std::string message;
  // When the registry was read, codemastersKeyMissing tells "no key at all" apart from "key
  // without InstallDir".
  if (registryRead)
    message = game.codemastersKeyMissing ? "Worms 4 Mayhem was not found in the registry"
                                         : "the game's registry entry has no InstallDir value";
  else if (prefixesSearched)
    message = "Worms 4 Mayhem was not found in any Wine prefix";
  else
    message = "Worms 4 Mayhem was not found";
  // A stale saved choice is added to every not-found message, whichever source was searched.
  if (!game.staleChoice.empty()) message += ", and " + staleChoiceText(game);
  return message + kHowToGiveIt;
}

std::string severalFound(const std::vector<GameInPrefix>& games) {
  std::string message = "Worms 4 Mayhem was found in " + std::to_string(games.size()) +
                        " places in Wine prefixes; give the one to use with --game-dir DIR:";
  for (const GameInPrefix& g : games)
    message += "\n  " + g.gameDir + "\n    in the Wine prefix " + g.prefix + ", named by its key " + keyName(g.key);
  return message;
}

}  // namespace

Result<GameFolder> findGameForCommand(const CliEnvironment& env, const std::string& appDir,
                                      const std::optional<std::string>& gameDir, bool quiet) {
  // A given folder is never refused here, even when holdsGame is false; the caller decides what to
  // do with that flag.
  if (gameDir) {
    GameFolder given;
    given.path = *gameDir;
    given.source = GameFolderSource::CommandLine;
    given.holdsGame = holdsGame(env.fs, *gameDir);
    return given;
  }
  GameFolderCandidates candidates;
  candidates.chosen = readChosenGameFolder(env.fs, Locations{appDir, {}}.settingsFile());
  candidates.registry = env.game.registry;
  candidates.appDir = appDir;
  // Prefixes are searched only when a home folder or a Wine prefix is known. Without either the
  // scan stays unset, and the message never speaks of Wine.
  const bool prefixesSearched = !env.game.home.empty() || !env.game.winePrefix.empty();
  std::vector<std::string> skipped;
  if (prefixesSearched)
    candidates.scanWinePrefixes = [&] {
      return gamesInWinePrefixes(env.fs, env.game.home, env.game.winePrefix, &skipped);
    };
  GameFolder game = findGameFolder(env.fs, candidates);
  std::string skippedText;
  for (const std::string& s : skipped) skippedText += "\n" + s;
  // On success skipped prefixes are only a note. On failure they go into the message itself, even
  // with quiet.
  if (!game.path.empty()) {
    if (!skipped.empty() && !quiet) env.err << "brimwell-cli: note:" << skippedText << "\n";
    return game;
  }
  // When several games are found, all of them are listed and none is picked, so the user must give
  // --game-dir.
  if (!game.severalInPrefixes.empty()) return Status::failure(severalFound(game.severalInPrefixes) + skippedText);
  // The registry counts as read only when it is present and exists, which is never the case off
  // Windows.
  const bool registryRead = env.game.registry && env.game.registry->exists();
  return Status::failure(notFound(game, registryRead, prefixesSearched) + skippedText);
}

}  // namespace brimwell

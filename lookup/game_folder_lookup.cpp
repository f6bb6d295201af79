// Trying the game folder candidates in order and saying where the one used
// came from.
#include "lookup/game_folder_lookup.h"

#include <algorithm>

#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "game/locations.h"

namespace brimwell {
namespace {

// Longer than any Windows path: such a value names no folder.
constexpr std::size_t kLongestPath = 32767;

bool usable(const std::string& folder) {
  return !folder.empty() && folder.size() <= kLongestPath && folder.find('\0') == std::string::npos;
}

// The folder itself or the nearest of its parents that holds the game.
std::string gameAroundFolder(FileSystem& fs, std::string folder) {
  while (!folder.empty()) {
    if (holdsGame(fs, folder)) return folder;
    std::string parent(folderOf(folder));
    if (parent.size() >= folder.size()) break;
    folder = std::move(parent);
  }
  return {};
}

}  // namespace

bool holdsGame(FileSystem& fs, const std::string& folder) {
  if (!usable(folder)) return false;
  Locations where{{}, folder};
  return isFile(fs, where.liveTable()) || isFile(fs, where.backupTable());
}

Status checkHoldsGame(FileSystem& fs, const std::string& folder) {
  if (holdsGame(fs, folder)) return Status::success();
  Locations where{{}, folder};
  // A table that could not be looked at is named with the reason (say, two
  // spellings of its folder), not called missing.
  if (usable(folder))
    if (auto kind = fs.query(where.liveTable()); !kind) return kind.status();
  return Status::failure(folder + " does not hold Worms 4 Mayhem: " + where.liveTable() +
                         " is missing. Choose the folder the game is installed in, the one with the "
                         "folder \"data\".");
}

GameFolder findGameFolder(FileSystem& fs, const GameFolderCandidates& candidates) {
  GameFolder found;
  auto take = [&](const std::string& path, GameFolderSource source) {
    found.path = path;
    found.source = source;
    found.holdsGame = true;
    return found;
  };

  if (!candidates.chosen.empty()) {
    if (holdsGame(fs, candidates.chosen)) return take(candidates.chosen, GameFolderSource::Chosen);
    found.staleChoice = candidates.chosen;
  }

  if (std::string around = gameAroundFolder(fs, candidates.appDir); !around.empty())
    return take(around, GameFolderSource::BrimwellFolder);

  // The registry only when neither the choice nor our folder gives the game, so
  // that a missing key is spoken of only when it was needed.
  RegistryValue codemasters;
  const bool registry = candidates.registry && candidates.registry->exists();
  if (registry) {
    codemasters = candidates.registry->codemasters();
    found.codemastersKeyMissing = !codemasters.keyOpened;
    if (holdsGame(fs, codemasters.value)) return take(codemasters.value, GameFolderSource::CodemastersKey);
    RegistryValue team17 = candidates.registry->team17();
    if (holdsGame(fs, team17.value)) return take(team17.value, GameFolderSource::Team17Key);
  }

  if (candidates.scanWinePrefixes) {
    // One game reached through two links (~/.wine and $WINEPREFIX) is one game.
    std::vector<GameInPrefix> games;
    std::vector<std::string> identities;
    for (GameInPrefix& game : candidates.scanWinePrefixes()) {
      auto identity = fs.identity(game.gameDir);
      if (!identity || !holdsGame(fs, game.gameDir)) continue;
      if (std::find(identities.begin(), identities.end(), *identity) != identities.end()) continue;
      identities.push_back(*identity);
      games.push_back(std::move(game));
    }
    if (games.size() == 1) {
      found.prefix = games.front().prefix;
      return take(games.front().gameDir, GameFolderSource::WinePrefix);
    }
    if (games.size() > 1) {
      found.severalInPrefixes = std::move(games);
      return found;
    }
  }

  // Nothing holds the game: the Codemasters key's value as it stands, so
  // that refusals name the path the registry gave.
  if (usable(codemasters.value)) {
    found.path = codemasters.value;
    found.source = GameFolderSource::CodemastersKey;
  }
  return found;
}

std::string staleChoiceText(const GameFolder& game) {
  if (game.staleChoice.empty()) return {};
  return "settings.ini names " + game.staleChoice + ", which does not hold the game";
}

std::string gameNotFoundLine(const GameFolder& game) {
  std::string line = kGameNotFoundText;
  if (!game.staleChoice.empty()) line += " " + staleChoiceText(game) + ".";
  return line;
}

std::string describeSource(const GameFolder& game) {
  switch (game.source) {
    case GameFolderSource::Chosen:
      return "the folder chosen in the Game menu";
    case GameFolderSource::BrimwellFolder:
      return "the folder Brimwell is in";
    case GameFolderSource::CodemastersKey:
      return std::string("the registry key ") + kCodemastersKey +
             (game.holdsGame ? "" : " (the folder it names does not hold the game)");
    case GameFolderSource::Team17Key:
      return std::string("the registry key ") + kTeam17Key;
    case GameFolderSource::WinePrefix:
      return "the Wine prefix " + game.prefix;
    case GameFolderSource::CommandLine:
      return "--game-dir";
    case GameFolderSource::NotFound:
      break;
  }
  return "nowhere: the game was not found";
}

}  // namespace brimwell

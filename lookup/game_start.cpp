/*
 * Works out how to start the game's program for the folder in use. programIn finds the program in
 * the game's folder and accepts a name that differs only in letter case. gameStart then starts
 * that program directly, or through Wine starts wine with the program as its argument and
 * WINEPREFIX set. Through Wine, the prefix is the one the Wine scan recorded, or else the one
 * found by looking for drive_c in the folder's path. Each failure is a sentence for the player
 * and, through Wine, includes a command for starting the game by hand.
 */
#include "lookup/game_start.h"

#include "fileio/ascii_text.h"
#include "fileio/paths.h"

namespace brimwell {
namespace {

// The program as it lies in the folder: as spelled when it is there, else
// the one that differs only in letter case, as Wine would find it (the path
// is passed to wine, which takes it as it is).
Result<std::string> programIn(FileSystem& fs, const std::string& folder) {
  auto entries = fs.list(folder);
  if (!entries) return entries.status();
  const DirEntry* found = nullptr;
  for (const DirEntry& e : *entries)
    if (e.isFile && equalsIgnoringAsciiCase(e.name, kGameProgramName) && (!found || e.name == kGameProgramName))
      found = &e;
  if (!found)
    return Status::failure(std::string(kGameProgramName) + " is not in the game's folder (" + folder +
                           "), so Brimwell can't start the game.");
  return joinPath(folder, "\\" + found->name);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string winePrefixHolding(FileSystem& fs, const std::string& folder) {
  std::string lower;
  // A lowercase copy, so that "/Drive_C" matches too; matches found in it cut the original path at
  // the same positions.
  for (char c : folder) lower += asciiLower(c);
  // Searches backwards from the last "/drive_c", so the innermost qualifying prefix wins; a match
  // at position 0 ends the search, since it would leave an empty prefix.
  for (std::size_t at = lower.rfind("/drive_c"); at != std::string::npos && at > 0;
       at = lower.rfind("/drive_c", at - 1)) {
    // 8 is the length of "/drive_c", and the match must be a whole name, so "/drive_cx" is
    // skipped; "/home/u/.wine/drive_c/Games" gives the prefix "/home/u/.wine".
    const std::size_t end = at + 8;
    if (end != lower.size() && lower[end] != '/') continue;
    const std::string prefix = folder.substr(0, at);
    auto kind = fs.query(prefix + "/system.reg");
    // Without a system.reg file there, the search goes on with an earlier "/drive_c".
    if (kind && *kind == PathKind::File) return prefix;
  }
  return {};
}

Result<ProgramStart> gameStart(FileSystem& fs, const GameFolder& game, const GameRunner& runner) {
  auto program = programIn(fs, game.path);
  if (!program) return program.status();
  if (!runner.throughWine) return ProgramStart{*program, {}, game.path, {}};
  const std::string prefix = game.source == GameFolderSource::WinePrefix && !game.prefix.empty()
                                 ? game.prefix
                                 : winePrefixHolding(fs, game.path);
  if (prefix.empty())
    return Status::failure(
        "The game's folder " + game.path +
        " is in no Wine prefix that Brimwell knows, so it can't tell how to start the game; start it "
        "in its prefix yourself: cd " +
        quoted(game.path) + " && WINEPREFIX=<the prefix> wine " + quoted(*program));
  if (runner.wine.empty())
    return Status::failure(
        "wine is not on the PATH, so Brimwell can't start the game; install Wine, or start it "
        "as you always do (Steam, Lutris), or by hand: cd " +
        quoted(game.path) + " && WINEPREFIX=" + quoted(prefix) + " wine " + quoted(*program));
  return ProgramStart{runner.wine, {*program}, game.path, {{"WINEPREFIX", prefix}}};
}

}  // namespace brimwell

#pragma once
// "Start Worms 4 Mayhem": which program to start for the game in use, or
// why it can't be started. On Windows it is the game's own program, in the
// game's folder; elsewhere the game runs in Wine, so it is `wine` with the
// game's program, in the Wine prefix the game lies in.

#include <string>

#include "fileio/file_system.h"
#include "lookup/game_folder_lookup.h"
#include "platform/program_start.h"

namespace brimwell {

inline constexpr const char* kGameProgramName = "Worms 4 Mayhem.exe";

struct GameRunner {
  bool throughWine = false;  // off Windows
  std::string wine;          // the path of `wine`; empty when it is not on PATH
};

// The start of the game's program (in any letter case through Wine),
// working in the game's folder; a failure says why in words for the player
// and, off Windows, how to start it by hand.
Result<ProgramStart> gameStart(FileSystem& fs, const GameFolder& game, const GameRunner& runner);

// The Wine prefix that holds `folder` (the folder above its drive_c, when
// that has Wine's system.reg); empty when it lies in none.
std::string winePrefixHolding(FileSystem& fs, const std::string& folder);

}  // namespace brimwell

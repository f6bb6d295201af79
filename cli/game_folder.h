#pragma once
// How brimwell-cli finds the game's folder: --game-dir, else the lookup the
// window uses (the folder chosen in the Game menu, the game's two registry
// keys, off Windows the Wine prefixes), and what it says when there is none.

#include <optional>
#include <string>

#include "cli/command.h"

namespace brimwell {

// The game's folder for a command; a failure says why there is none and how
// to give it (several games in Wine prefixes are listed, none is taken).
// Wine prefixes whose registry could not be read are named: in the failure,
// or on stderr unless `quiet`.
Result<GameFolder> findGameForCommand(const CliEnvironment& env, const std::string& appDir,
                                      const std::optional<std::string>& gameDir, bool quiet);

}  // namespace brimwell

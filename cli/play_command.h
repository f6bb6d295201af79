#pragma once
// play: starts the game, as the window's Game > "Start Worms 4 Mayhem" does.

#include "cli/command.h"

namespace brimwell {

int playGame(const CommandContext& c);

}  // namespace brimwell

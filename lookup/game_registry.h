#pragma once
// The game's registry keys on the system the program runs on. Off Windows
// there is no registry: exists() is false and no key is ever opened.

#include "lookup/game_folder_lookup.h"

namespace brimwell {

GameRegistry& platformRegistry();

}  // namespace brimwell

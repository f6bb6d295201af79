#pragma once
// What the window's surface says of the game folder in use: the registry's
// error line when the registry was read and the game's key could not be
// opened, and the line that says the game was not found. Printed anew each
// time the folder in use changes, so no line outlives what it says.
#include <windows.h>

#include "lookup/game_folder_lookup.h"
#include "shell/surface.h"

namespace brimwell {

inline constexpr wchar_t kRegistryErrorLine[] = L" Error while calling RegOpenKey";

// `width`: where the catalogue begins, which the not-found line stays left of.
void showGameFolderLines(Surface& surface, const GameFolder& game, HFONT font, int width);

}  // namespace brimwell

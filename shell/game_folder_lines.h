#pragma once
// What the window says of the game folder in use: the registry's error line,
// printed on the surface when the registry was read and the game's key could
// not be opened, and the notice that the game was not found, a control of
// its own that a screen reader reads and the preview never covers. Shown
// anew each time the folder in use changes (or the colour theme does), so
// nothing outlives what it says.
#include <windows.h>

#include "lookup/game_folder_lookup.h"
#include "shell/surface.h"

namespace brimwell {

inline constexpr wchar_t kRegistryErrorLine[] = L" Error while calling RegOpenKey";

// `width`: where the catalogue begins, which the printed line stays left of;
// `notice`: the control that says the game was not found.
void showGameFolderLines(Surface& surface, const GameFolder& game, HFONT font, int width, HWND notice);

}  // namespace brimwell

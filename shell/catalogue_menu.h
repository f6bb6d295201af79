#pragma once
// The right-click menu of the catalogue (File1): "Add to selection" and
// "Placement...". The chosen item reaches the window as a WM_COMMAND with
// BRIMWELL_CATALOGUE_ADD or BRIMWELL_CATALOGUE_PLACEMENT.
#include <windows.h>

namespace brimwell {

// Opens the menu at `screen` (or below the list's selected item when the
// keyboard asked: x and y of -1); the items are greyed unless `enabled`.
void showCatalogueMenu(HWND owner, HWND list, POINT screen, int selected, bool enabled);

}  // namespace brimwell

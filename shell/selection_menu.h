#pragma once
// The right-click menu of the selection list (List1): "Remove", "Remove
// all", "Move up" and "Move down". The chosen item reaches the window as a
// WM_COMMAND with its BRIMWELL_SELECTION_* identifier.
#include <windows.h>

#include <cstddef>

namespace brimwell {

// Opens the menu at `screen` (or below the list's selected item when the
// keyboard asked: x and y of -1). `selected` is the list's selected position
// or -1; items that would do nothing are greyed, all of them while `locked`.
void showSelectionMenu(HWND owner, HWND list, POINT screen, int selected, std::size_t count, bool locked);

// The list position under a point on the screen, or -1.
int selectionItemAt(HWND list, POINT screen);

// Where a menu the keyboard asked for opens: below the list's selected item,
// or below the list when none is.
POINT menuPointBelow(HWND list, int selected);

}  // namespace brimwell

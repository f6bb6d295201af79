#include "shell/catalogue_menu.h"

#include "shell/control_ids.h"
#include "shell/selection_menu.h"

namespace brimwell {

void showCatalogueMenu(HWND owner, HWND list, POINT screen, int selected, bool enabled) {
  if (screen.x == -1 && screen.y == -1) screen = menuPointBelow(list, selected);
  HMENU menu = CreatePopupMenu();
  const UINT state = MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED);
  AppendMenuW(menu, state, BRIMWELL_CATALOGUE_ADD, L"&Add to selection\tEnter");
  AppendMenuW(menu, state, BRIMWELL_CATALOGUE_PLACEMENT, L"&Placement...\tCtrl+P");
  // The window must be in front for the menu to close when the player clicks elsewhere.
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

}  // namespace brimwell

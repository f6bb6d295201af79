/*
 * Builds and runs the selection list's right-click menu. selectionItemAt turns a screen point into
 * a list position, and menuPointBelow chooses where a keyboard-opened menu appears.
 * showSelectionMenu then creates the four items, greys those that could not act, and tracks the
 * menu modally. The chosen command reaches owner as WM_COMMAND, and the menu is destroyed before
 * returning.
 */
#include "shell/selection_menu.h"

#include "shell/control_ids.h"

namespace brimwell {

int selectionItemAt(HWND list, POINT screen) {
  POINT client = screen;
  ScreenToClient(list, &client);
  LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
  if (HIWORD(hit)) return -1;  // outside any item
  return static_cast<int>(LOWORD(hit));
}

POINT menuPointBelow(HWND list, int selected) {
  RECT item{};
  // With nothing selected, or when the item's rectangle can't be read, the list's client rectangle
  // is used instead, so the menu opens at the list's bottom left.
  if (selected < 0 ||
      SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
    GetClientRect(list, &item);
  POINT screen{item.left, item.bottom};
  ClientToScreen(list, &screen);
  return screen;
}

void showSelectionMenu(HWND owner, HWND list, POINT screen, int selected, std::size_t count, bool locked) {
  // (-1, -1) is the point that WM_CONTEXTMENU carries when the keyboard opened the menu.
  if (screen.x == -1 && screen.y == -1) screen = menuPointBelow(list, selected);
  // With selected 0 and count 3, Remove and Move down are enabled and Move up is greyed; while
  // locked, every item is greyed.
  const bool any = selected >= 0 && static_cast<std::size_t>(selected) < count && !locked;
  auto state = [](bool enabled) { return static_cast<UINT>(MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED)); };
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, state(any), BRIMWELL_SELECTION_REMOVE, L"&Remove\tDel");
  AppendMenuW(menu, state(count > 0 && !locked), BRIMWELL_SELECTION_REMOVE_ALL, L"Remove &all");
  AppendMenuW(menu, state(any && selected > 0), BRIMWELL_SELECTION_MOVE_UP, L"Move &up");
  AppendMenuW(menu, state(any && static_cast<std::size_t>(selected) + 1 < count), BRIMWELL_SELECTION_MOVE_DOWN,
              L"Move &down");
  // The window must be in front for the menu to close when the player clicks elsewhere.
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  // The posted empty message goes with SetForegroundWindow above: together they let the menu close
  // normally once the player clicks elsewhere.
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

}  // namespace brimwell

// The Placement dialog (a resource template): its edit boxes and check boxes
// filled from a hat's placement, checked and saved through the core.
#include "shell/placement_dialog.h"

#include <array>

#include "platform/windows_text.h"
#include "shell/accessible_name.h"
#include "shell/control_ids.h"

namespace brimwell {
namespace {

// Lives on askForPlacement's stack through the modal dialog. placement starts as the hat's current
// one and holds the confirmed one after OK.
struct DialogState {
  std::string hatName;
  Placement placement;
  std::wstring problem;
};

// The six rows of numbers in the order of their edit boxes.
std::array<Vector3Text*, 6> rows(Placement& p) {
  // These are pointers into `p`, valid only while it lives. Rows 0 to 2 are the game's position,
  // orientation and scale, and rows 3 to 5 the hat menu's, matching kRowNames.
  return {&p.game.position, &p.game.orientation, &p.game.scale, &p.menu.position, &p.menu.orientation, &p.menu.scale};
}

constexpr const wchar_t* kRowNames[] = {L"Position in the game",        L"Orientation in the game",
                                        L"Scale in the game",           L"Position in the hat menu",
                                        L"Orientation in the hat menu", L"Scale in the hat menu"};

// Check box ids, in the order flags() returns its pointers.
constexpr int kFlags[] = {BRIMWELL_PLACEMENT_GLASSES, BRIMWELL_PLACEMENT_TASH, BRIMWELL_PLACEMENT_EYEBROW};

std::array<bool*, 3> flags(Placement& p) { return {&p.glasses, &p.tash, &p.eyebrow}; }

// The placement is taken by value because rows and flags need a non-const Placement to point into.
void show(HWND dialog, Placement p) {
  auto numbers = rows(p);
  // The boxes have consecutive ids from BRIMWELL_PLACEMENT_NUMBER, three per row: row 1's Y box is
  // NUMBER + 1*3 + 1 = NUMBER + 4.
  for (int row = 0; row < 6; ++row)
    for (int axis = 0; axis < 3; ++axis)
      SetDlgItemTextW(dialog, BRIMWELL_PLACEMENT_NUMBER + row * 3 + axis, widen((*numbers[row])[axis]).c_str());
  auto boxes = flags(p);
  for (int i = 0; i < 3; ++i) CheckDlgButton(dialog, kFlags[i], *boxes[i] ? BST_CHECKED : BST_UNCHECKED);
}

// The placement the boxes hold, or nothing after telling the player which
// number is wrong and putting the cursor in it.
std::optional<Placement> read(HWND dialog) {
  // Boxes are read in id order; the first bad number stops the reading, so later boxes are not
  // looked at.
  Placement p;
  auto numbers = rows(p);
  for (int row = 0; row < 6; ++row)
    for (int axis = 0; axis < 3; ++axis) {
      const int id = BRIMWELL_PLACEMENT_NUMBER + row * 3 + axis;
      wchar_t text[64] = L"";
      GetDlgItemTextW(dialog, id, text, 64);
      // Spaces around the typed number are dropped before it is checked.
      std::string typed = narrow(text);
      while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
      while (!typed.empty() && typed.back() == ' ') typed.pop_back();
      // The second argument is true only for rows 2 and 5, the two scale rows.
      auto number = canonicalDecimal(typed, row % 3 == 2);
      if (!number) {
        // The axis letter is 'x' + axis, so axes 0, 1 and 2 read x, y and z, as in "Scale in the
        // game, y: ".
        const std::wstring where = std::wstring(kRowNames[row]) + L", " + wchar_t(L'x' + axis) + L": ";
        MessageBoxW(dialog, (where + widen(number.message())).c_str(), L"Placement", MB_OK | MB_ICONEXCLAMATION);
        HWND box = GetDlgItem(dialog, id);
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 0, -1);
        return std::nullopt;
      }
      (*numbers[row])[axis] = std::move(*number);
    }
  auto boxes = flags(p);
  // The check boxes are read only once all 18 numbers are good.
  for (int i = 0; i < 3; ++i) *boxes[i] = IsDlgButtonChecked(dialog, kFlags[i]) == BST_CHECKED;
  return p;
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    state = reinterpret_cast<DialogState*>(lParam);
    SetDlgItemTextW(dialog, BRIMWELL_PLACEMENT_HAT, (L"Where the hat " + widen(state->hatName) + L" sits").c_str());
    SetDlgItemTextW(dialog, BRIMWELL_PLACEMENT_PROBLEM, state->problem.c_str());
    // Each of the 18 number boxes gets its row's name and a capital axis letter.
    for (int row = 0; row < 6; ++row)
      for (int axis = 0; axis < 3; ++axis)
        setAccessibleName(GetDlgItem(dialog, BRIMWELL_PLACEMENT_NUMBER + row * 3 + axis),
                          std::wstring(kRowNames[row]) + L", " + wchar_t(L'X' + axis));
    show(dialog, state->placement);
    return TRUE;
  }
  // state is null for messages that come before WM_INITDIALOG.
  if (message != WM_COMMAND || !state) return FALSE;
  switch (LOWORD(wParam)) {
    case BRIMWELL_PLACEMENT_DEFAULTS:
      // Defaults only refill the boxes; nothing is kept until OK reads them back.
      show(dialog, Placement{});
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case IDOK:
      // A wrong number keeps the dialog open; read has already told the player and selected that
      // box.
      if (auto chosen = read(dialog)) {
        state->placement = std::move(*chosen);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<Placement> askForPlacement(HWND owner, HINSTANCE instance, const std::string& hatName,
                                         const Placement& current, const std::wstring& problem) {
  DialogState state{hatName, current, problem};
  INT_PTR pressed = DialogBoxParamW(instance, MAKEINTRESOURCEW(BRIMWELL_PLACEMENT_DIALOG), owner, &dialogProc,
                                    reinterpret_cast<LPARAM>(&state));
  // Cancel, Esc and the close button all end with IDCANCEL and give nothing.
  if (pressed != IDOK) return std::nullopt;
  return state.placement;
}

}  // namespace brimwell

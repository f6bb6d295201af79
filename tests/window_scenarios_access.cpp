// Every player: a keyboard-only player from start to a finished run and
// back (real key presses, no mouse), the names a screen reader reads (MSAA,
// as a screen reader asks for them), and the lists in a black high-contrast
// theme.
#include <oleacc.h>

#include "tests/window_driver.h"

using namespace driver;

namespace {

int focusedId(Program& program) {
  HWND focus = program.focus();
  return focus && GetParent(focus) == program.window() ? GetDlgCtrlID(focus) : 0;
}

bool focusOn(Program& program, int id) {
  return waitFor([&] { return focusedId(program) == id; }, 3000);
}

std::string idName(int id) {
  switch (id) {
    case BRIMWELL_FILE1:
      return "the catalogue";
    case BRIMWELL_LIST1:
      return "the selection";
    case BRIMWELL_FINISH:
      return "Add hats";
    case BRIMWELL_EXIT1:
      return "Exit";
    case BRIMWELL_TEXT1:
      return "the File Name box";
    case BRIMWELL_TEXT2:
      return "the Hat Name box";
    default:
      return "control " + std::to_string(id);
  }
}

// The message box now shown: its title and text are checked, then it is
// answered with Enter (its default button) or the given key.
void answerWithKey(Program& program, const std::wstring& title, const std::wstring& part, const std::string& what,
                   WORD answer = VK_RETURN) {
  HWND box = program.messageBox();
  check(box != nullptr, what + ": a box appears");
  if (!box) return;
  const std::wstring shown = textOf(GetDlgItem(box, 0xFFFF));
  check(textOf(box) == title && shown.find(part) != std::wstring::npos,
        what + ": \"" + narrow(title) + "\" saying \"" + narrow(part) + "\", not \"" + narrow(textOf(box)) + "\": \"" +
            narrow(shown) + "\"");
  SetForegroundWindow(box);
  typeKey(answer);
  check(waitFor([&] { return !IsWindow(box); }, 5000), what + ": the key answers the box");
}

// The log as it was: a run here must not count among a later scenario's.
class KeepLog {
 public:
  KeepLog() : had_(fs::exists(path())), content_(readFile(path())) {}
  ~KeepLog() {
    if (had_)
      std::ofstream(path(), std::ios::binary) << content_;
    else
      fs::remove(path());
  }

 private:
  static fs::path path() { return fs::path(appDir) / "log.txt"; }
  bool had_;
  std::string content_;
};

void keyboardOnly() {
  registerGame(true);
  KeepLog log;
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "the window for the keyboard-only player");
  SetForegroundWindow(main);
  check(focusOn(program, BRIMWELL_FILE1), "the catalogue has the focus at start-up");
  check(SendMessageW(program.control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0) == 0 &&
            textOf(program.control(BRIMWELL_TEXT1)) == program.listItem(BRIMWELL_FILE1, 0),
        "the first hat is picked at start-up, its names shown");
  const std::wstring first = program.listItem(BRIMWELL_FILE1, 0), second = program.listItem(BRIMWELL_FILE1, 1),
                     third = program.listItem(BRIMWELL_FILE1, 2);

  // Enter adds the hat picked; Down and Enter the next; the right-click
  // menu's "Add to selection" (Shift+F10, A) the third.
  typeKey(VK_RETURN);
  typeKey(VK_DOWN);
  typeKey(VK_RETURN);
  typeKey(VK_DOWN);
  typeKey(VK_F10, {VK_SHIFT});
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 3000), "Shift+F10 opens the catalogue's menu");
  typeKey('A');
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 3; }, 5000) &&
            program.listItem(BRIMWELL_LIST1, 0) == first && program.listItem(BRIMWELL_LIST1, 2) == third,
        "Enter, Down Enter, and Shift+F10 A select the first three hats");

  // A refusal box gives the focus back where it was.
  typeKey(VK_RETURN);
  answerWithKey(program, L"Brimwell 1.0 Beta", L"already selected", "the third hat again");
  check(focusOn(program, BRIMWELL_FILE1), "after the box the catalogue has the focus again");

  // Tab follows the screen: catalogue, selection, Add hats, Exit, then the
  // two read-only name boxes, and round.
  const int order[] = {BRIMWELL_LIST1, BRIMWELL_FINISH, BRIMWELL_EXIT1, BRIMWELL_TEXT1, BRIMWELL_TEXT2, BRIMWELL_FILE1};
  for (int expected : order) {
    typeKey(VK_TAB);
    check(focusOn(program, expected), "Tab moves to " + idName(expected) + ", not " + idName(focusedId(program)));
  }

  // In the selection: Shift+F10 and R (Remove) take the second hat out.
  typeKey(VK_TAB);
  typeKey(VK_DOWN);
  typeKey(VK_DOWN);  // the second entry
  typeKey(VK_F10, {VK_SHIFT});
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 3000), "Shift+F10 opens the selection's menu");
  typeKey('R');
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 2; }, 5000) &&
            program.listItem(BRIMWELL_LIST1, 1) == third,
        "Shift+F10 R removes " + narrow(second));

  // Enter on "Add hats" asks, Enter says Yes; the end of the run is told in a
  // box, and the focus is back on "Add hats" after each box.
  typeKey(VK_TAB);
  check(focusOn(program, BRIMWELL_FINISH), "Tab reaches Add hats");
  typeKey(VK_RETURN);
  answerWithKey(program, L"Are you sure?", first, "Enter on Add hats");
  answerWithKey(program, L"Brimwell 1.0 Beta", L"The hats are in the game", "the end of a run started with a key");
  check(program.status() == kFinishedStatus, "the run finished, not \"" + narrow(program.status()) + "\"");
  check(focusOn(program, BRIMWELL_FINISH), "after the run's boxes Add hats has the focus again");

  // The menus by their letters: Alt+B, R restores.
  typeKey('B', {VK_MENU});
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 3000), "Alt+B opens the Backup menu");
  typeKey('R');
  answerWithKey(program, L"Brimwell 1.0 Beta", L"were restored", "Alt+B R");
  check(program.listCount(BRIMWELL_LIST1) == 0, "the restore took the hats out");
  check(focusOn(program, BRIMWELL_FINISH), "after the restore's box Add hats has the focus again");
  // Alt+H opens the Hats menu; P is "Placement of the selected hat...".
  typeKey('H', {VK_MENU});
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 3000), "Alt+H opens the Hats menu");
  typeKey('P');
  HWND dialog = nullptr;
  check(waitFor([&] { return (dialog = program.shownNow()) != nullptr && textOf(dialog) == L"Placement"; }, 5000),
        "Alt+H P opens the Placement dialog");
  if (dialog) {
    SetForegroundWindow(dialog);
    typeKey(VK_ESCAPE);
    check(waitFor([&] { return !IsWindow(dialog); }, 5000), "Escape closes it");
  }
  check(focusOn(program, BRIMWELL_FINISH), "after the dialog Add hats has the focus again");

  // Exit: Enter on it asks; No keeps the window and the focus on Exit.
  typeKey(VK_TAB);
  check(focusOn(program, BRIMWELL_EXIT1), "Tab reaches Exit");
  typeKey(VK_RETURN);
  answerWithKey(program, L"Close", L"Do you want to close Brimwell?", "Enter on Exit, No", 'N');
  check(focusOn(program, BRIMWELL_EXIT1), "after Exit, No the focus is on Exit again");
  typeKey(VK_RETURN);
  answerWithKey(program, L"Close", L"Do you want to close Brimwell?", "Enter on Exit, Yes");
  check(program.ended(), "the program ends");
}

// The accessible name of a window's client object, as a screen reader reads it.
std::wstring accessibleName(HWND window, LONG object = OBJID_CLIENT) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(object), IID_IAccessible,
                                        reinterpret_cast<void**>(&accessible))) ||
      !accessible)
    return L"(no accessible object)";
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result = SUCCEEDED(accessible->get_accName(self, &name)) && name ? name : L"(no name)";
  SysFreeString(name);
  accessible->Release();
  return result;
}

void accessibleNames() {
  registerGame(true);
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "the window for the accessible names");
  CoInitialize(nullptr);
  check(accessibleName(main) == L"Brimwell 1.0 Beta",
        "the window is named \"Brimwell 1.0 Beta\", not \"" + narrow(accessibleName(main)) + "\"");
  const std::pair<int, const wchar_t*> names[] = {
      {BRIMWELL_FILE1, L"Hat catalogue"}, {BRIMWELL_LIST1, L"Selected hats"}, {BRIMWELL_TEXT1, L"File name"},
      {BRIMWELL_TEXT2, L"Hat name"},      {BRIMWELL_FINISH, L"Add hats"},     {BRIMWELL_EXIT1, L"Exit"},
  };
  for (const auto& [id, expected] : names) {
    const std::wstring name = accessibleName(program.control(id));
    check(name == expected, idName(id) + " is named \"" + narrow(expected) + "\", not \"" + narrow(name) + "\"");
  }

  // The Placement dialog: each box by its row and axis.
  program.command(BRIMWELL_CATALOGUE_PLACEMENT, 0);
  HWND dialog = nullptr;
  waitFor([&] { return (dialog = program.shownNow()) != nullptr && textOf(dialog) == L"Placement"; }, 5000);
  check(dialog != nullptr, "Hats > Placement of the selected hat... opens the dialog");
  if (dialog) {
    const wchar_t* rows[] = {L"Position in the game",     L"Orientation in the game",     L"Scale in the game",
                             L"Position in the hat menu", L"Orientation in the hat menu", L"Scale in the hat menu"};
    for (int row = 0; row < 6; ++row)
      for (int axis = 0; axis < 3; ++axis) {
        const std::wstring expected = std::wstring(rows[row]) + L", " + wchar_t(L'X' + axis);
        const std::wstring name = accessibleName(GetDlgItem(dialog, BRIMWELL_PLACEMENT_NUMBER + row * 3 + axis));
        check(name == expected, "box " + std::to_string(row * 3 + axis) + " is named \"" + narrow(expected) +
                                    "\", not \"" + narrow(name) + "\"");
      }
    // The longest number a box takes stands whole in it: with the caret at
    // its end, the box has not scrolled.
    for (int index : {0, 17}) {
      HWND box = GetDlgItem(dialog, BRIMWELL_PLACEMENT_NUMBER + index);
      SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-123.456789"));
      SendMessageW(box, EM_SETSEL, 11, 11);
      SendMessageW(box, EM_SCROLLCARET, 0, 0);
      const LRESULT last = SendMessageW(box, EM_POSFROMCHAR, 10, 0);
      RECT inside;
      GetClientRect(box, &inside);
      check(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0) == 0 && last != -1 &&
                static_cast<short>(LOWORD(last)) + scaled(4) < inside.right,
            "at " + std::to_string(dpi) + " DPI box " + std::to_string(index) + " shows -123.456789 whole");
    }
    keepScreenshot(dialog, "placement-long");
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    waitFor([&] { return !IsWindow(dialog); }, 5000);
  }
  CoUninitialize();
  exitWithYes(program, "exit after the accessible names");
}

// The black high-contrast scheme, as Windows' "High Contrast Black" sets it.
const std::pair<const wchar_t*, const wchar_t*> kBlackScheme[] = {
    {L"Window", L"0 0 0"},       {L"WindowText", L"255 255 255"},
    {L"ButtonFace", L"0 0 0"},   {L"ButtonText", L"255 255 255"},
    {L"Hilight", L"26 235 255"}, {L"HilightText", L"0 0 0"},
    {L"Menu", L"0 0 0"},         {L"MenuText", L"255 255 255"},
    {L"MenuBar", L"0 0 0"},      {L"GrayText", L"63 242 63"},
};

// Text against background in one entry of a list: the background is the
// commonest colour; the text is what stands out most from it.
double entryContrast(HWND list, int index, int* textPixels) {
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  MapWindowPoints(list, GetParent(list), reinterpret_cast<POINT*>(&item), 2);
  const Capture c = capture(GetParent(list), item);
  std::map<COLORREF, int> seen;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) ++seen[c.at(x, y)];
  COLORREF background = 0;
  int most = 0;
  for (const auto& [colour, n] : seen)
    if (n > most) most = n, background = colour;
  double best = 1;
  *textPixels = 0;
  for (const auto& [colour, n] : seen) {
    const double ratio = contrastRatio(colour, background);
    best = std::max(best, ratio);
    if (ratio >= 1.5) *textPixels += n;
  }
  return best;
}

void highContrast() {
  registerGame(true);
  HKEY colours;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Colors", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &colours,
                  nullptr);
  std::map<std::wstring, std::wstring> before;
  for (const auto& [name, value] : kBlackScheme) {
    wchar_t old[64] = L"";
    DWORD size = sizeof old;
    if (RegQueryValueExW(colours, name, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
      before[name] = old;
    RegSetValueExW(colours, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  }
  {
    Program program;
    program.start();
    HWND main = program.window();
    if (main) {
      for (int i : {2, 4}) program.doubleClickCatalogue(i);
      check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 2; }), "two hats selected in high contrast");
      SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, nullptr);
      Sleep(300);  // the lists' repaint
      // Entries that are not highlighted: the catalogue's second and third,
      // the selection's two.
      const std::pair<int, int> entries[] = {
          {BRIMWELL_FILE1, 1}, {BRIMWELL_FILE1, 2}, {BRIMWELL_LIST1, 0}, {BRIMWELL_LIST1, 1}};
      for (const auto& [id, index] : entries) {
        int textPixels = 0;
        const double ratio = entryContrast(program.control(id), index, &textPixels);
        check(ratio >= 4.5 && textPixels > 20, "in black high contrast " + idName(id) + " entry " +
                                                   std::to_string(index) + " reads at 4.5 to 1 or more, not " +
                                                   std::to_string(ratio) + " (" + std::to_string(textPixels) +
                                                   " text pixels)");
      }
      keepScreenshot(main, "high-contrast");
      exitWithYes(program, "exit in high contrast");
    } else {
      check(false, "the window in high contrast");
    }
  }
  for (const auto& [name, value] : kBlackScheme) {
    if (before.count(name))
      RegSetValueExW(colours, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(before[name].c_str()),
                     static_cast<DWORD>((before[name].size() + 1) * sizeof(wchar_t)));
    else
      RegDeleteValueW(colours, name);
  }
  RegCloseKey(colours);
}

RegisterScenario keyboard("17 keyboard only, start to a finished run", &keyboardOnly);
RegisterScenario names("18 accessible names", &accessibleNames);
RegisterScenario contrast("19 high contrast", &highContrast);

}  // namespace

// A hat's placement set in the window: the catalogue's right-click menu opens
// the dialog, OK saves the hat's placement file and the line under the
// preview says so; Defaults fills in the defaults and Cancel keeps the file;
// a file that does not read is mended from the dialog.
#include "tests/window_driver.h"

#include "game/placement.h"

using namespace driver;

namespace {

// Polls shownNow for up to five seconds until the window shown is titled "Placement". The title
// test is repeated after the wait because waitFor's result is not kept, so a timeout gives nullptr
// and not whatever window was shown last.
HWND placementDialog(Program& program) {
  HWND found = nullptr;
  waitFor(
      [&] {
        found = program.shownNow();
        return found && textOf(found) == L"Placement";
      },
      5000);
  return found && textOf(found) == L"Placement" ? found : nullptr;
}

// Opens the catalogue's right-click menu as the keyboard does: WM_CONTEXTMENU with the point (-1,
// -1). Then it waits for a window of the popup menu class "#32768". Two Down presses and Return
// pick the second item, so this depends on the menu's order; an item added above Placement...
// would open something else.
HWND openDialog(Program& program, const std::string& what) {
  PostMessageW(program.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(program.control(BRIMWELL_FILE1)),
               MAKELPARAM(-1, -1));
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 5000), what + ": the menu opens");
  PostMessageW(program.window(), WM_KEYDOWN, VK_DOWN, 0);  // "Add to selection"
  PostMessageW(program.window(), WM_KEYDOWN, VK_DOWN, 0);  // "Placement..."
  PostMessageW(program.window(), WM_KEYDOWN, VK_RETURN, 0);
  HWND dialog = placementDialog(program);
  check(dialog != nullptr, what + ": Placement... opens the dialog");
  return dialog;
}

// The number boxes have consecutive ids starting at BRIMWELL_PLACEMENT_NUMBER. Index 1 is the game
// position's second value and index 17 is the hat menu's scale z, as the expected Placement below
// shows.
std::wstring number(HWND dialog, int index) { return textOf(GetDlgItem(dialog, BRIMWELL_PLACEMENT_NUMBER + index)); }

// The button's handle goes in lParam, as in a real click's BN_CLICKED.
void press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void placementDialog() {
  registerGame(true);
  const fs::path file = fs::path(appDir) / "custom_hats" / "Pilot.placement";
  // Any placement file left from an earlier run is removed, so Pilot starts without one and the
  // line under the preview reads plain "Hat preview".
  fs::remove(file);
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the placement dialog");
  // Pilot.new.xom is found by its text, not by a fixed index, so a change in the catalogue's order
  // does not pick another hat.
  int pilot = -1;
  for (int i = 0; i < program.listCount(BRIMWELL_FILE1); ++i)
    if (program.listItem(BRIMWELL_FILE1, i) == L"Pilot.new.xom") pilot = i;
  if (pilot < 0) return check(false, "the catalogue lists Pilot.new.xom");
  program.selectCatalogue(pilot);
  // Text2 shows the hat's name, "Pilot", not the file name Pilot.new.xom.
  check(waitFor([&] { return textOf(program.control(BRIMWELL_TEXT2)) == L"Pilot"; }), "Pilot is picked");
  check(textOf(program.control(BRIMWELL_PREVIEW)) == L"Hat preview", "a hat without a placement file: \"Hat preview\"");

  HWND dialog = openDialog(program, "first placement");
  if (!dialog) return;
  check(textOf(GetDlgItem(dialog, BRIMWELL_PLACEMENT_HAT)) == L"Where the hat Pilot sits", "the dialog names the hat");
  check(number(dialog, 1) == L"0" && number(dialog, 8) == L"1" && number(dialog, 17) == L"1",
        "the dialog shows the defaults");
  check(IsDlgButtonChecked(dialog, BRIMWELL_PLACEMENT_GLASSES) == BST_CHECKED &&
            IsDlgButtonChecked(dialog, BRIMWELL_PLACEMENT_EYEBROW) == BST_UNCHECKED,
        "Glasses checked, Eyebrow not");
  // The leading space and trailing zero in " 0.250" check that the window saves the canonical
  // "0.25", which the comparison with expected requires.
  SendMessageW(GetDlgItem(dialog, BRIMWELL_PLACEMENT_NUMBER + 1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L" 0.250"));
  SendMessageW(GetDlgItem(dialog, BRIMWELL_PLACEMENT_NUMBER + 17), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1.5"));
  SendMessageW(GetDlgItem(dialog, BRIMWELL_PLACEMENT_GLASSES), BM_SETCHECK, BST_UNCHECKED, 0);
  if (const char* folder = std::getenv("WINDOW_SCREENSHOTS")) {
    RECT whole;
    GetWindowRect(dialog, &whole);
    capture(dialog, RECT{0, 0, whole.right - whole.left, whole.bottom - whole.top}, true)
        .save(fs::path(folder) / ("placement-" + std::to_string(dpi) + "dpi.bmp"));
  }
  press(dialog, IDOK);
  check(waitFor([&] { return !IsWindow(dialog); }, 5000), "OK closes the dialog");
  check(waitFor([&] { return fs::exists(file); }), "OK writes Pilot.placement");
  // expected starts as a default Placement with three changes, so every field the test didn't type
  // must still hold its default in the saved file.
  auto saved = brimwell::parsePlacement(readFile(file), "Pilot.placement");
  brimwell::Placement expected;
  expected.game.position = {"0", "0.25", "0"};
  expected.menu.scale = {"1", "1", "1.5"};  // the hat menu's scale z is the 18th number
  expected.glasses = false;
  check(saved && saved->placement == expected,
        "the file holds the numbers typed, in their canonical form, not:\n" + readFile(file));
  check(waitFor([&] { return textOf(program.control(BRIMWELL_PREVIEW)) == L"Hat preview: a placement of its own"; }),
        "the line under the preview says the hat has a placement of its own");
  if (const char* folder = std::getenv("WINDOW_SCREENSHOTS")) {
    Sleep(500);  // the label's repaint
    RECT whole;
    GetWindowRect(program.window(), &whole);
    capture(program.window(), RECT{0, 0, whole.right - whole.left, whole.bottom - whole.top}, true)
        .save(fs::path(folder) / ("placement-window-" + std::to_string(dpi) + "dpi.bmp"));
  }

  // The saved bytes are kept so the check after Cancel can show that the file was not written
  // again.
  const std::string written = readFile(file);
  dialog = openDialog(program, "second look");
  if (!dialog) return;
  check(number(dialog, 1) == L"0.25" && IsDlgButtonChecked(dialog, BRIMWELL_PLACEMENT_GLASSES) == BST_UNCHECKED,
        "the dialog shows the saved placement");
  // The Defaults button must reset the fields and keep the dialog open; IsWindow in the check
  // below confirms it is still there.
  press(dialog, BRIMWELL_PLACEMENT_DEFAULTS);
  check(waitFor([&] { return number(dialog, 1) == L"0"; }, 5000) && IsWindow(dialog) && number(dialog, 17) == L"1" &&
            IsDlgButtonChecked(dialog, BRIMWELL_PLACEMENT_GLASSES) == BST_CHECKED,
        "Defaults fills in the defaults and keeps the dialog open");
  press(dialog, IDCANCEL);
  check(waitFor([&] { return !IsWindow(dialog); }, 5000), "Cancel closes the dialog");
  check(readFile(file) == written, "Cancel leaves the file as it was");

  // A file that does not read opens the dialog all the same, with the
  // defaults and the line that was wrong; OK writes a good file over it.
  std::ofstream(file, std::ios::binary) << "position = 0, 0.5, 0\nscale = 1, 0, 1\n";
  // The file's second line is the one the problem text must name, while the dialog shows the
  // defaults, with numbers 1 and 7 at 0 and 1.
  dialog = openDialog(program, "a file that does not read");
  if (!dialog) return;
  const std::wstring problem = textOf(GetDlgItem(dialog, BRIMWELL_PLACEMENT_PROBLEM));
  check(problem.find(L"Pilot.placement, line 2") != std::wstring::npos && number(dialog, 1) == L"0" &&
            number(dialog, 7) == L"1",
        "the dialog shows the defaults and says line 2 was wrong, not \"" + narrow(problem) + "\"");
  press(dialog, IDOK);
  // caughtUp makes sure the window has handled the posted OK before the test reads the file.
  check(waitFor([&] { return !IsWindow(dialog); }, 5000) && program.caughtUp(), "OK closes it");
  const std::string mended = readFile(file);  // once the window has saved it: no reading while it writes
  // The file counts as mended when parsePlacement reads it without error.
  check(brimwell::parsePlacement(mended, "Pilot.placement").ok(), "... and the file reads again, not:\n" + mended);
  exitWithYes(program, "exit after the placement dialog");
  // The file is removed only after exit, so the next scenario finds Pilot without a placement of
  // its own.
  fs::remove(file);
}

RegisterScenario placement("52 placement dialog", &placementDialog);

}  // namespace

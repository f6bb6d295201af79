// What the window tells the player, checked where it could mislead: the
// orange labels readable on the picture (their contrast measured on the
// screen), the File Name box read-only, a hat the game already has refused
// when picked or dropped, an empty list offering to take every hat out, the
// confirmation naming the hats that leave, a refused run leaving the status
// line alone.
#include "tests/model_writer.h"
#include "tests/window_driver.h"

using namespace driver;

namespace {

constexpr COLORREF kOrange = RGB(255, 128, 0);  // the labels' colour
const fs::path kTable = fs::path("data") / "Tweak" / "WormAttachments.xml";

RECT placeOf(HWND main, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The lowest contrast of `text` against the pixels of `shot` (the client
// area) in a ring two design pixels wide around the label's visible part
// (File Name and Hat Name reach under the preview and their edit boxes),
// where no other control covers the picture.
double lowestContrastAround(Program& program, const Capture& shot, int label, COLORREF text) {
  HWND main = program.window();
  RECT place = placeOf(main, program.control(label));
  std::vector<RECT> covered;
  for (int id : {BRIMWELL_FILE1, BRIMWELL_TEXT1, BRIMWELL_TEXT2, BRIMWELL_FINISH, BRIMWELL_LIST1, BRIMWELL_PROGRESSBAR1,
                 BRIMWELL_EXIT1, BRIMWELL_IMAGE1})
    covered.push_back(placeOf(main, program.control(id)));
  for (const RECT& r : covered)
    if (r.top <= place.top && r.bottom >= place.bottom) {  // covers an end of the label's whole height
      if (r.left > place.left && r.left < place.right) place.right = r.left;
      if (r.right > place.left && r.right < place.right) place.left = r.right;
    }
  auto inside = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  const int margin = scaled(2);
  double lowest = 100;
  for (int y = place.top - margin; y < place.bottom + margin; ++y)
    for (int x = place.left - margin; x < place.right + margin; ++x) {
      if (inside(place, x, y) || x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      if (std::any_of(covered.begin(), covered.end(), [&](const RECT& r) { return inside(r, x, y); })) continue;
      lowest = std::min(lowest, contrastRatio(text, shot.at(x, y)));
    }
  return lowest;
}

Capture clientShot(HWND main) {
  RECT client;
  GetClientRect(main, &client);
  return capture(main, client);
}

bool idle(Program& program) { return IsWindowEnabled(program.control(BRIMWELL_FINISH)) != 0; }

void installSelection(Program& program, const std::string& what) {
  program.confirmAndWaitForRunEnd(program.selection(), what);
  check(program.status() == kFinishedStatus, what + ": the run finishes");
}

void deleteEntry(Program& program, int index) {
  const int before = program.listCount(BRIMWELL_LIST1);
  PostMessageW(program.control(BRIMWELL_LIST1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  PostMessageW(program.control(BRIMWELL_LIST1), WM_KEYDOWN, VK_DELETE, 0);
  waitFor([&] { return program.listCount(BRIMWELL_LIST1) == before - 1; }, 5000);
}

void readableLabels() {
  registerGame(true);
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "the window for the labels");
  // Every label with a text in it, the status line with its longest one.
  program.selectCatalogue(2);
  waitFor([&] { return !textOf(program.control(BRIMWELL_TEXT1)).empty(); }, 5000);
  SetWindowTextW(program.control(BRIMWELL_LABEL1), L"State: (Error/Abort)");  // its longest text
  Sleep(500);                                                                 // the labels' repaint
  keepScreenshot(main, "labels");
  const Capture shot = clientShot(main);
  for (int label : {BRIMWELL_LABEL1, BRIMWELL_PREVIEW, BRIMWELL_LABEL2, BRIMWELL_LABEL3}) {
    const double measured = lowestContrastAround(program, shot, label, kOrange);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f", measured);
    const std::string name = narrow(textOf(program.control(label)));
    std::printf("   contrast around \"%s\": %s to 1\n", name.c_str(), ratio);
    check(measured >= 4.5, "the orange \"" + name + "\" stands at 4.5 to 1 or more on what surrounds it, not " + ratio);
  }

  // File Name is read-only like Hat Name.
  const std::wstring shown = textOf(program.control(BRIMWELL_TEXT1));
  check((GetWindowLongW(program.control(BRIMWELL_TEXT1), GWL_STYLE) & ES_READONLY) != 0, "Text1 is read-only");
  PostMessageW(program.control(BRIMWELL_TEXT1), WM_CHAR, L'x', 0);
  PostMessageW(program.control(BRIMWELL_TEXT1), WM_KEYDOWN, VK_DELETE, 0);
  Sleep(300);
  check(!shown.empty() && textOf(program.control(BRIMWELL_TEXT1)) == shown, "Text1 can't be typed into");
  exitWithYes(program, "exit after the labels");
}

void gameHatsRefused() {
  registerGame(true);
  const fs::path catalogue = fs::path(appDir) / "custom_hats", from = fs::path(appDir).parent_path() / "army";
  const std::string model = readFile(catalogue / "Halo.xom");
  // "Army" is one of the game's own hats.
  std::ofstream(catalogue / "Army.xom", std::ios::binary) << model;
  fs::create_directories(from);
  std::ofstream(from / "Army.new.xom", std::ios::binary) << brimwell::test::modelBytes("Army, new");
  Program program;
  program.start();
  if (!program.window()) return check(false, "the window for the game's own hats");
  const int army = static_cast<int>(SendMessageW(program.control(BRIMWELL_FILE1), LB_FINDSTRINGEXACT,
                                                 static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Army.xom")));
  program.doubleClickCatalogue(army);
  program.answer(L"Brimwell 1.0 Beta", L"The game already has a hat named Army; leave Army.xom out, or give the file another name in Brimwell's "
                 L"custom_hats folder (in Windows Explorer) and open Brimwell again", IDOK,
                 "picking a hat the game has");
  check(program.listCount(BRIMWELL_LIST1) == 0, "... is not selected");
  const int listed = program.listCount(BRIMWELL_FILE1);
  drop(program, {from / "Army.new.xom"});
  program.answer(L"Brimwell 1.0 Beta", L"The game already has a hat named Army; leave Army.new.xom out, or give the file another name in Brimwell's "
                 L"custom_hats folder (in Windows Explorer) and open Brimwell again", IDOK,
                 "dropping a hat the game has");
  Sleep(500);
  check(program.shownNow() == nullptr, "... with that one message");
  check(program.listCount(BRIMWELL_LIST1) == 0 && program.listCount(BRIMWELL_FILE1) == listed &&
            !fs::exists(catalogue / "Army.new.xom"),
        "... neither selected nor copied into the catalogue");
  exitWithYes(program, "exit after the game's own hats");
  fs::remove(catalogue / "Army.xom");
  fs::remove_all(from);
}

void leavingHatsAndTheEmptyList() {
  registerGame(true);
  const std::string original = readFile(fs::path(gameDir) / kTable);
  Program program;
  program.start();
  if (!program.window()) return check(false, "the window for the empty list");
  for (int i = 0; i < 3; ++i) program.doubleClickCatalogue(i);
  waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 3; });
  const std::vector<std::wstring> three = program.selection();
  installSelection(program, "three hats");

  // The confirmation names the hat taken out of the list.
  deleteEntry(program, 0);
  const std::wstring leaving = confirmationOf({three[1], three[2]}, {three[0]});
  program.command(BRIMWELL_FINISH);
  program.answer(L"Are you sure?", leaving, IDNO, "the confirmation after taking a hat out");

  // A run refused before any change leaves the status line as it was.
  const fs::path away = fs::path(appDir) / "custom_hats" / three[2];
  fs::rename(away, away.wstring() + L".away");
  program.command(BRIMWELL_FINISH);
  program.answer(L"Are you sure?", leaving, IDYES, "a run that will be refused");
  HWND refusal = program.messageBox();
  check(refusal && textOf(GetDlgItem(refusal, 0xFFFF)).rfind(L"No file was changed", 0) == 0, "the run is refused");
  if (refusal) PostMessageW(refusal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  waitFor([&] { return !IsWindow(refusal) && idle(program); });
  check(textOf(program.control(BRIMWELL_LABEL1)) == kFinishedStatus,
        "the status line still shows the last run's end, not \"" + narrow(textOf(program.control(BRIMWELL_LABEL1))) +
            "\"");
  fs::rename(away.wstring() + L".away", away);

  // An empty list while the game has hats: "Add hats" offers to take them all out.
  deleteEntry(program, 0);
  deleteEntry(program, 0);
  check(program.listCount(BRIMWELL_LIST1) == 0, "the list is empty");
  const std::wstring question = L"No hats are selected, but the game has these hats from Brimwell:\r\n" + three[0] +
                                L"\r\n" + three[1] + L"\r\n" + three[2] +
                                L"\r\nDo you want to take every hat out and put the game's own back?";
  program.command(BRIMWELL_FINISH);
  HWND box = program.messageBox();
  check(box && (GetWindowLongW(GetDlgItem(box, IDNO), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON,
        "the question's default is No");
  program.answer(L"Take every hat out?", question, IDNO, "taking every hat out, No");
  check(readFile(fs::path(gameDir) / kTable) != original, "No keeps the hats in the game");
  program.command(BRIMWELL_FINISH);
  program.answer(L"Take every hat out?", question, IDYES, "taking every hat out, Yes");
  program.answer(L"Brimwell 1.0 Beta", L"Your original file(s) were restored.", IDOK, "... restores the originals");
  check(readFile(fs::path(gameDir) / kTable) == original, "the game's table is its own again");
  program.command(BRIMWELL_FINISH);
  program.answer(
      L"No hats were selected",
      L"You didn't select any hat. Please add new ones: double-click them in the catalogue or press Enter on them.",
      IDOK, "an empty list on a game without hats");

  // After Restore Original the list shows what the game has: nothing.
  program.doubleClickCatalogue(4);
  waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 1; });
  installSelection(program, "one hat");
  program.restoreOriginal("Restore Original");
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 0; }, 5000), "after the restore the list is empty");
  exitWithYes(program, "exit after the empty list");
}

RegisterScenario labels("80 readable labels, read-only names", &readableLabels);
RegisterScenario gameHats("81 the game's own hats refused", &gameHatsRefused);
RegisterScenario emptyList("82 leaving hats, empty list, restore", &leavingHatsAndTheEmptyList);

}  // namespace

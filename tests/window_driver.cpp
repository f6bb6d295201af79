// Operates the real "Brimwell 1.0 Beta.exe" as a player would: finds its
// window and controls, clicks, double-clicks, answers its message boxes and
// reads what it shows, then checks the game's files on disk.
// Usage: window_driver EXE APP_DIR GAME_DIR   (Windows paths)
// Scenarios live in window_scenarios_*.cpp and register themselves.
#include <algorithm>
#include <cstdlib>

#include "shell/close_command.h"
#include "tests/setup_scenarios.h"
#include "tests/window_driver.h"

using namespace driver;

namespace {

// The system menu's Close item as the program writes it. Another process
// can't read a window's menus under Wine, so the driver makes a window of its
// own and has the program's code change that window's menu.
void closeCommand() {
  // A window of this process, never shown, whose system menu disableCloseCommand can edit and the
  // driver can then read back.
  HWND window = CreateWindowExW(0, L"STATIC", L"close command", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  const std::string text = brimwell::disableCloseCommand(window);
  HMENU menu = GetSystemMenu(window, FALSE);
  // The item must no longer answer under SC_CLOSE: GetMenuState returns -1 for a command that is
  // not in the menu.
  check(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) == static_cast<UINT>(-1), "no Close command under SC_CLOSE");
  char read[50] = {};
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_STRING;
  item.dwTypeData = read;
  item.cch = sizeof read;
  // FALSE looks the item up by its command identifier, here -10 cast to UINT; its state must be
  // exactly MF_GRAYED, and the message shows the state found.
  check(GetMenuItemInfoA(menu, static_cast<UINT>(-10), FALSE, &item) && item.fState == MF_GRAYED,
        "the Close command is greyed (state 1, not " + std::to_string(item.fState) + ") under identifier -10");
  // The read buffer starts zeroed, so requiring a non-empty returned text keeps two empty strings
  // from passing as a match.
  check(item.dwItemData == SC_CLOSE && !text.empty() && text == read, "... with its text and SC_CLOSE as its data");
  DestroyWindow(window);
}

void startUpState() {
  registerGame(true);
  Program program;
  check(program.start(), "the program starts");
  HWND main = program.window();
  check(main != nullptr, "the main window appears");
  if (!main) return;
  // The caption pads its two halves apart with exactly 108 spaces.
  check(textOf(main) == L"Brimwell 1.0 BETA" + std::wstring(108, L' ') + L"by ^^Nadrel^^", "caption with 108 spaces");
  RECT client;
  GetClientRect(main, &client);
  // scaled() turns the 96-DPI layout figures into the display's pixels, using the DPI that wmain
  // measured.
  check(client.right == scaled(616) && client.bottom == scaled(417), "client area 616 x 417 at 96 DPI, scaled: not " +
                                                                         std::to_string(client.right) + " x " +
                                                                         std::to_string(client.bottom));
  check((GetWindowLongW(main, GWL_STYLE) & WS_MAXIMIZEBOX) == 0, "no maximize box");
  closeCommand();

  struct Place {
    int id;
    const wchar_t* text;
    int left, top, width, height;
  };
  // Each control's place in 96-DPI client coordinates and the text it shows at start-up.
  const Place places[] = {
      {BRIMWELL_FILE1, L"", 320, 16, 281, 97},
      {BRIMWELL_TEXT1, L"Antlers.xom", 400, 128, 201, 25},
      {BRIMWELL_TEXT2, L"Antlers", 400, 168, 201, 25},
      {BRIMWELL_FINISH, L"Add hats", 320, 368, 137, 33},
      {BRIMWELL_LABEL1, L" ", 128, 336, 185, 46},
      {BRIMWELL_LIST1, L"", 320, 208, 281, 108},
      {BRIMWELL_PROGRESSBAR1, L"", 80, 304, 145, 25},
      {BRIMWELL_EXIT1, L"Exit", 464, 368, 137, 33},
      {BRIMWELL_PREVIEW, L"Hat preview", 16, 216, 281, 25},
      {BRIMWELL_LABEL2, L"File Name", 296, 136, 104, 17},
      {BRIMWELL_LABEL3, L"Hat Name", 296, 176, 104, 17},
      {BRIMWELL_IMAGE1, L"", 16, 16, 281, 193},
  };
  for (const Place& p : places) {
    HWND c = program.control(p.id);
    RECT r{};
    GetWindowRect(c, &r);
    // Converts the screen rectangle to client coordinates of the main window; the RECT is passed
    // as its two corner POINTs.
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    const std::string name = "control " + std::to_string(p.id);
    check(c && r.left == scaled(p.left) && r.top == scaled(p.top) && r.right - r.left == scaled(p.width) &&
              r.bottom - r.top == scaled(p.height),
          name + " at its place, scaled");
    // The two list boxes are skipped: their window text is not their content.
    if (p.id != BRIMWELL_FILE1 && p.id != BRIMWELL_LIST1)
      check(textOf(c) == p.text, name + " shows \"" + narrow(p.text) + "\", not \"" + narrow(textOf(c)) + "\"");
  }
  check(program.listCount(BRIMWELL_FILE1) == 20, "the catalogue lists the 20 demo hats");
  check(program.listItem(BRIMWELL_FILE1, 0) == L"Antlers.xom", "sorted without regard to case");
  check(program.listCount(BRIMWELL_LIST1) == 0, "the selection starts empty");
  check(SendMessageW(program.control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0) == 0,
        "the first hat is picked at start-up (its names above), so that Enter adds it");
  // darkPixelsTopLeft counts dark pixels where the registry error line is drawn; under 20 means no
  // line, while registryLine expects over 40.
  check(program.darkPixelsTopLeft() < 20, "no registry error line when the game is registered");

  // A click shows the file name, the hat name and the preview.
  int pilot = static_cast<int>(SendMessageW(program.control(BRIMWELL_FILE1), LB_FINDSTRINGEXACT,
                                            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Pilot.new.xom")));
  // LB_FINDSTRINGEXACT from -1 searches the whole list, so the index holds wherever the sort
  // places the name.
  program.selectCatalogue(pilot);
  // The fields update after the selection message is handled, so the driver waits up to 5 s for
  // Text2 before checking both.
  waitFor([&] { return textOf(program.control(BRIMWELL_TEXT2)) == L"Pilot"; }, 5000);
  check(textOf(program.control(BRIMWELL_TEXT1)) == L"Pilot.new.xom", "Text1 shows the file name");
  check(textOf(program.control(BRIMWELL_TEXT2)) == L"Pilot", "Text2 shows the hat name");
  // Posting a typed character and a Delete, then waiting 300 ms, gives the edit time to react; its
  // text must be unchanged.
  PostMessageW(program.control(BRIMWELL_TEXT2), WM_CHAR, L'x', 0);
  PostMessageW(program.control(BRIMWELL_TEXT2), WM_KEYDOWN, VK_DELETE, 0);
  Sleep(300);
  check(textOf(program.control(BRIMWELL_TEXT2)) == L"Pilot", "Text2 can't be typed into");

  // Before any install run there is nothing to restore, and it says so.
  program.command(BRIMWELL_RESTORE, 0);
  // answerContaining returns the whole message text, so the check can require the reason to come
  // first.
  const std::wstring why =
      program.answerContaining(L"Brimwell 1.0 Beta", L"There is no backup", IDOK, "restore before any run");
  check(why.rfind(L"There is no backup", 0) == 0, "a failed restore says why first");

  // Exit answered No changes nothing.
  program.command(BRIMWELL_EXIT1);
  program.answer(L"Close", L"Do you want to close Brimwell?", IDNO, "Exit, No");
  check(IsWindow(main) && !program.ended(1000), "Exit answered No keeps the window");
  exitWithYes(program, "Exit, Yes");
}

void registryLine() {
  registerGame(false);
  Program program;
  program.start();
  check(program.window() != nullptr, "the window opens without the game");
  check(program.darkPixelsTopLeft() > 40, "the registry error line stands at the top left");
  exitWithYes(program, "exit without the game");
  // Registers the game again so the scenarios that sort after this one start registered.
  registerGame(true);
}

void selectionInstallAndRestore() {
  registerGame(true);
  const fs::path game(gameDir), app(appDir);
  // The table as it was before any run, for comparing the backup and counting the added records.
  const std::string original = readFile(game / "data" / "Tweak" / "WormAttachments.xml");
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the install run");
  // Every game file with its content, compared after the No answer and again after the restore.
  const GameCopy before = copyOfGame();  // what the game held before any run

  program.command(BRIMWELL_FINISH);
  program.answer(
      L"No hats were selected",
      L"You didn't select any hat. Please add new ones: double-click them in the catalogue or press Enter on them.",
      IDOK, "empty selection");

  // The same catalogue entry twice: the second double-click is refused as a duplicate, leaving one
  // entry.
  program.doubleClickCatalogue(0);
  program.doubleClickCatalogue(0);
  program.answer(L"Brimwell 1.0 Beta", L"This hat is already selected", IDOK, "duplicate");
  // Names taken from the catalogue in double-click order, so each lower-list entry and the
  // confirmation text can be checked against them.
  std::vector<std::wstring> clicked = {program.listItem(BRIMWELL_FILE1, 0)};  // what the player double-clicked
  for (int i = 1; i < 17; ++i) {
    clicked.push_back(program.listItem(BRIMWELL_FILE1, i));
    program.doubleClickCatalogue(i);
  }
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 17; }), "17 hats selected");
  for (int i = 0; i < 17; ++i)
    check(program.listItem(BRIMWELL_LIST1, i) == clicked[static_cast<std::size_t>(i)],
          "entry " + std::to_string(i + 1) + " is the hat double-clicked, " +
              narrow(clicked[static_cast<std::size_t>(i)]));
  // At 17 entries the limit is reported before the duplicate check: entry 3 is already selected,
  // yet the box speaks of the limit.
  program.doubleClickCatalogue(17);
  program.answer(L"Brimwell 1.0 Beta", L"You can't add more than 17 hats", IDOK, "eighteenth hat");
  program.doubleClickCatalogue(3);
  program.answer(L"Brimwell 1.0 Beta", L"You can't add more than 17 hats", IDOK, "17-test before duplicate test");
  check(program.listCount(BRIMWELL_LIST1) == 17, "still 17 hats");

  // The confirmation text expected for these hats, built from the names in the order they were
  // clicked.
  const std::wstring confirmation = confirmationOf(clicked);
  program.command(BRIMWELL_FINISH);
  program.answer(L"Are you sure?", confirmation, IDNO, "confirmation answered No");
  check(copyOfGame() == before, "No changes nothing");

  program.confirmAndWaitForRunEnd(clicked, "confirmation answered Yes");
  check(program.status() == kFinishedStatus,
        "the run ends with \"State: Finished\", not \"" + narrow(program.status()) + "\"");
  check(SendMessageW(program.control(BRIMWELL_PROGRESSBAR1), PBM_GETPOS, 0, 0) == 100, "the bar ends at 100");
  check(program.listCount(BRIMWELL_LIST1) == 17, "the selection keeps its entries");

  const std::string live = readFile(game / "data" / "Tweak" / "WormAttachments.xml");
  // Each added hat adds one record with this id prefix, so the count must rise by exactly 17.
  check(count(live, "<WXFE_WormAttachments id=\"WXFE.A.Hat.") ==
            count(original, "<WXFE_WormAttachments id=\"WXFE.A.Hat.") + 17,
        "the table holds 17 new hats");
  // The backup must equal the table as it was before the run, byte for byte.
  check(readFile(game / "data" / "Tweak" / "WormAttachmentsBACKUP.xml") == original, "the backup is the original");
  check(fs::exists(app / "backup.cfg"), "the marker exists");
  check(count(readFile(app / "log.txt"), "has been added. -----") == 17, "17 log records");
  const std::string lastHat = narrow(clicked[16]);
  // The 17th hat goes to this slot, so its content must equal that hat's catalogue file.
  const fs::path lastSlot = game / "data" / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail05.xom";
  check(readFile(lastSlot) == readFile(app / "custom_hats" / lastHat), "slot 17 holds the 17th hat");
  // Every model file of the game is a slot's: each is kept beside itself as it was.
  int kept = 0;
  // Each backup sits beside its model with BACKUP before the extension, e.g. X.xom becomes
  // XBACKUP.xom; a match adds 1 to kept.
  for (const auto& [path, content] : before) {
    if (path.extension() != ".xom") continue;
    fs::path backup = path;
    backup.replace_filename(path.stem().string() + "BACKUP.xom");
    kept += readFile(game / backup) == content;
  }
  check(kept == 17, "the 17 slots' own models are kept as they were before the run, not " + std::to_string(kept));

  program.restoreOriginal("restore");
  const GameCopy restored = copyOfGame();
  for (const auto& [path, content] : before)
    check(restored.count(path) && restored.at(path) == content, "restore gives back " + path.string() + " as it was");
  // The lower list shows what the game has: nothing, after a restore.
  check(program.listCount(BRIMWELL_LIST1) == 0, "the selection is empty after the restore");
  // The same 17 entries again, so the refused run below shows the same confirmation as `clicked`.
  for (int i = 0; i < 17; ++i) program.doubleClickCatalogue(i);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 17; }), "the 17 hats selected again");

  // A run that is refused tells the player why, and the window returns to idle.
  fs::rename(app / "custom_hats" / lastHat, app / "custom_hats" / (lastHat + ".away"));
  program.command(BRIMWELL_FINISH);
  program.confirmRun(clicked, "confirmation of a run that is refused");
  const std::wstring refused = program.answerContaining(L"Brimwell 1.0 Beta", L"No file was changed", IDOK,
                                                        "a refused run says that no file was changed");
  check(refused.find(std::wstring(lastHat.begin(), lastHat.end())) != std::wstring::npos,
        "... and names the missing model");
  check(program.waitForRunEnd(), "the window is idle again");
  fs::rename(app / "custom_hats" / (lastHat + ".away"), app / "custom_hats" / lastHat);
  exitWithYes(program, "exit after the run");
}

void missingCatalogue() {
  const fs::path catalogue = fs::path(appDir) / "custom_hats", moved = fs::path(appDir) / "custom_hats.away";
  // The catalogue folder is moved aside for this scenario and moved back at its end.
  fs::rename(catalogue, moved);
  Program program;
  program.start();
  program.messageBox();
  // The main window may exist without being visible; either no window or a hidden one passes.
  check(FindWindowW(BRIMWELL_WINDOW_CLASS, nullptr) == nullptr ||
            !IsWindowVisible(FindWindowW(BRIMWELL_WINDOW_CLASS, nullptr)),
        "a missing catalogue shows no window");
  const std::wstring said =
      program.answerContaining(L"Brimwell 1.0 Beta", catalogue.wstring(), IDOK, "a missing catalogue");
  // The message must name the catalogue folder and start with "Path not found".
  check(said.rfind(L"Path not found", 0) == 0, "... is reported as \"Path not found\", not \"" + narrow(said) + "\"");
  check(program.ended(), "... and the program ends");
  fs::rename(moved, catalogue);
}

// wmain sorts the scenarios by key, so the numeric prefixes set the run order and are what
// WINDOW_SCENARIO matches against.
RegisterScenario startUp("10 start-up", &startUpState);
RegisterScenario registry("20 registry line", &registryLine);
RegisterScenario installScenario("30 selection, install, restore", &selectionInstallAndRestore);
RegisterScenario catalogueMissing("90 missing catalogue", &missingCatalogue);

// Only starts the program and checks that its window lists `expected` hats
// and, unless `selected` is -1, that it found the game and selected the hats
// that game has.
int checkCatalogue(int expected, int selected) {
  Program program;
  check(program.start(), "the installed program starts");
  check(program.window() != nullptr, "its window appears");
  check(program.listCount(BRIMWELL_FILE1) == expected, "it lists the " + std::to_string(expected) +
                                                           " hats it was shipped with, not " +
                                                           std::to_string(program.listCount(BRIMWELL_FILE1)));
  // A `selected` of -1 skips this check.
  if (selected >= 0)
    check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == selected; }, 5000),
          "it found the game and selected the " + std::to_string(selected) + " hats the game has, not " +
              std::to_string(program.listCount(BRIMWELL_LIST1)));
  exitWithYes(program, "closing the installed program");
  // This mode prints its own tally and gives the exit status, since wmain returns its result
  // directly.
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

// Whether a scenario key starts with one of the comma-separated prefixes.
bool chosen(const std::string& key, const char* prefixes) {
  // A missing or empty filter runs every scenario.
  if (!prefixes || !*prefixes) return true;
  std::string rest = prefixes;
  // Running up to at == size reads the piece after the last comma; an empty piece matches nothing.
  // For "15,70" and the key "70 x": "15" fails, at becomes 3, and "70" matches.
  for (std::size_t at = 0; at <= rest.size();) {
    const std::size_t end = std::min(rest.find(',', at), rest.size());
    const std::string prefix = rest.substr(at, end - at);
    if (!prefix.empty() && key.rfind(prefix, 0) == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Optional arguments that are not given are passed on as empty strings.
  if (argc >= 4 && std::wstring(argv[1]) == L"--setup")
    return runSetupScenario(argv[2], argv[3], argc > 4 ? argv[4] : L"", argc > 5 ? argv[5] : L"");
  // Runs only the catalogue check: it needs no game folder and makes no DPI check.
  if ((argc == 5 || argc == 6) && std::wstring(argv[1]) == L"--catalogue") {
    exePath = argv[3];
    appDir = argv[4];
    return checkCatalogue(std::stoi(argv[2]), argc == 6 ? std::stoi(argv[5]) : -1);
  }
  int expectedDpi = 96;
  // --dpi N is dropped by advancing argv two places, so the rest parses as the plain form; only
  // the six-argument form accepts it.
  if (argc == 6 && std::wstring(argv[1]) == L"--dpi") {
    expectedDpi = std::stoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 4) {
    std::printf(
        "usage: window_driver [--dpi N] EXE APP_DIR GAME_DIR   (N: the display scaling expected, 96 if not given)\n"
        "       window_driver --catalogue COUNT EXE APP_DIR [SELECTED]\n"
        "       window_driver --setup SCENARIO EXE [ARGUMENT REASON]   (SCENARIO silent: EXE ARGUMENT, its exit status)\n");
    // Exit status 2 marks wrong usage, apart from the 1 of a failed check.
    return 2;
  }
  exePath = argv[1];
  appDir = argv[2];
  gameDir = argv[3];
  SetProcessDPIAware();  // measure in the display's own pixels, as the program does
  HDC screen = GetDC(nullptr);
  dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  std::printf("at %d DPI\n", dpi);
  // A pass is made for one scaling; at any other DPI every expected place would be wrong, so
  // nothing runs and this counts as one failure.
  if (dpi != expectedDpi) {
    std::printf("FAILED: the display runs at %d DPI, not the %d DPI this pass is for\n0 passed, 1 failed\n", dpi,
                expectedDpi);
    return 1;
  }
  std::vector<ScenarioEntry> all = scenarios();
  std::sort(all.begin(), all.end(), [](const ScenarioEntry& a, const ScenarioEntry& b) { return a.key < b.key; });
  // WINDOW_SCENARIO=15,70 runs only the scenarios whose keys start so.
  const char* only = std::getenv("WINDOW_SCENARIO");
  int ran = 0;
  for (const ScenarioEntry& s : all) {
    if (!chosen(s.key, only)) continue;
    std::printf("-- %s\n", s.key.c_str());
    std::fflush(stdout);
    const DWORD started = GetTickCount();
    s.run();
    // Where the pass spends its time, to keep the suite quick.
    std::printf("   (%lu s)\n", (GetTickCount() - started + 500) / 1000);
    ++ran;
  }
  // A filter that matches no key counts as a failure, so a misspelt WINDOW_SCENARIO does not pass
  // without running anything.
  check(ran > 0, std::string("a scenario matches WINDOW_SCENARIO=") + (only ? only : ""));
  // Leaves the game unregistered once every scenario has run.
  registerGame(false);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

// The game's folder in the window: found through either registry key or
// chosen in the Game menu with the folder picker, kept in settings.ini.
#include "tests/window_driver.h"

using namespace driver;

namespace {

constexpr const wchar_t* kTeam17Key = L"SOFTWARE\\Team17 Software Ltd\\Worms 4 Mayhem";
const std::wstring kNotFoundLine = L"Worms 4 Mayhem was not found: choose its folder in the Game menu.";

void setTeam17Key(const std::wstring* folder) {
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kTeam17Key, KEY_WOW64_32KEY, 0);
  if (!folder) return;
  HKEY key;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTeam17Key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder->c_str()),
                 static_cast<DWORD>((folder->size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

fs::path settingsFile() { return fs::path(appDir) / "settings.ini"; }

// Dark pixels of a strip of the surface's text lines, `top` design pixels
// down, and whether the strip was all dark (the window not painted yet).
struct Strip {
  int dark = 0;
  bool unpainted = false;
};
Strip darkPixelsAt(HWND main, int top) {
  const Capture strip = capture(main, RECT{0, scaled(top), scaled(280), scaled(top + 10)});
  Strip result;
  for (int y = 0; y < strip.height; ++y)
    for (int x = 0; x < strip.width; ++x) {
      COLORREF c = strip.at(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++result.dark;
    }
  result.unpainted = result.dark == strip.width * strip.height;
  return result;
}

// Whether the surface shows the registry line, and the notice control the
// text that says the game was not found; waits for the window to be painted.
bool surfaceLines(HWND main, bool registryLine, bool notFoundLines) {
  return waitFor(
      [&] {
        Strip first = darkPixelsAt(main, 2);
        if (first.unpainted) return false;
        HWND notice = GetDlgItem(main, BRIMWELL_GAME_NOTICE);
        const bool noticeShown = notice && IsWindowVisible(notice) && textOf(notice) == kNotFoundLine;
        const bool registryShown = registryLine ? first.dark > 40 : first.dark < 20;
        return registryShown && noticeShown == notFoundLines && (notFoundLines || !IsWindowVisible(notice));
      },
      5000);
}

BOOL CALLBACK printControl(HWND child, LPARAM) {
  wchar_t cls[64] = L"";
  GetClassNameW(child, cls, 64);
  std::printf("   %s \"%s\"%s\n", narrow(cls).c_str(), narrow(textOf(child)).c_str(),
              IsWindowVisible(child) ? "" : " (hidden)");
  return TRUE;
}

// When a step fails: a picture of the screen beside the screenshots, and
// what the dialog's controls say, to see where it stands.
void keepPictureOfScreen(HWND dialog, const std::string& name) {
  if (const char* folder = std::getenv("WINDOW_SCREENSHOTS")) {
    HWND desktop = GetDesktopWindow();
    RECT all;
    GetClientRect(desktop, &all);
    capture(desktop, all).save(fs::path(folder) / (name + "-" + std::to_string(dpi) + "dpi-failed.bmp"));
  }
  EnumChildWindows(dialog, &printControl, 0);
}

// Opens Game > Choose the game's folder... and picks `folder` in the real
// folder picker: typed into its name box, then its OK button.
bool pickFolder(Program& program, const std::wstring& folder, const std::string& what) {
  program.command(BRIMWELL_CHOOSE_GAME, 0);
  HWND picker = program.messageBox();
  check(picker && textOf(picker) == L"Choose the game's folder",
        what + ": the folder picker opens, not \"" + narrow(picker ? textOf(picker) : L"") + "\"");
  if (!picker) return false;
  HWND name = nameBoxOf(picker);
  check(name != nullptr, what + ": the picker has a name box");
  if (!name) return false;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
  PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(picker, IDOK)));
  bool closed = waitFor([&] { return !IsWindow(picker) || !IsWindowVisible(picker); }, 10000);
  check(closed, what + ": the picker closes");
  if (!closed) keepPictureOfScreen(picker, "picker");
  return closed;
}

// Selects the first two hats and confirms "Add hats"; returns the two.
std::vector<std::wstring> confirmTwoHats(Program& program, const std::string& what) {
  program.doubleClickCatalogue(0);
  program.doubleClickCatalogue(1);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 2; }), what + ": two hats selected");
  const std::vector<std::wstring> two = {program.listItem(BRIMWELL_LIST1, 0), program.listItem(BRIMWELL_LIST1, 1)};
  program.command(BRIMWELL_FINISH);
  program.confirmRun(two, what);
  return two;
}

void chooseTheFolder() {
  registerGame(false);
  setTeam17Key(nullptr);
  fs::remove(settingsFile());
  const fs::path table = fs::path(gameDir) / "data" / "Tweak" / "WormAttachments.xml";
  const std::string original = readFile(table);

  Program program;
  program.start();
  HWND main = program.window();
  check(main != nullptr, "the window opens without either key");
  if (!main) return;
  check(surfaceLines(main, true, true),
        "the registry error line, and under it the line that says the game was not found");
  keepScreenshot(main, "folder-not-found");

  // An install run is refused with the same words.
  const std::vector<std::wstring> two = confirmTwoHats(program, "without a game");
  program.answerContaining(L"Brimwell 1.0 Beta", kNotFoundLine, IDOK,
                           "an install without a game says where to choose it");
  check(program.waitForRunEnd(), "... the window is idle again");
  check(readFile(table) == original, "... and changes nothing");

  // A folder without the game is refused, naming the missing file.
  if (pickFolder(program, appDir, "a folder without the game")) {
    program.answerContaining(L"Brimwell 1.0 Beta", appDir + L"\\data\\Tweak\\WormAttachments.xml is missing", IDOK,
                             "a folder without the game is refused naming the missing file");
    check(!fs::exists(settingsFile()), "... and nothing is kept");
  }

  // The game's folder is taken at once and kept, and the surface's lines,
  // which it makes untrue, go at once.
  if (pickFolder(program, gameDir, "the game's folder")) {
    check(waitFor(
              [&] {
                return readFile(settingsFile()).find("GameFolder=" + narrow(gameDir) + "\r\n") != std::string::npos;
              },
              5000),
          "settings.ini keeps the choice, not \"" + readFile(settingsFile()) + "\"");
    check(surfaceLines(main, false, false),
          "once the folder is chosen no line says the registry failed or the game is missing");
    keepScreenshot(main, "folder-chosen");
    // The registry line is black on the sky there: readable at 4.5 to 1 or more.
    const Capture sky = capture(main, RECT{0, scaled(2), scaled(280), scaled(14)});
    double lowest = 100;
    for (int y = 0; y < sky.height; ++y)
      for (int x = 0; x < sky.width; ++x) lowest = std::min(lowest, contrastRatio(RGB(0, 0, 0), sky.at(x, y)));
    check(lowest >= 4.5, "the picture where the surface's lines stand takes their colour at 4.5 to 1 or more, not " +
                             std::to_string(lowest));
  }
  program.confirmAndWaitForRunEnd(two, "Add hats in the chosen folder");
  check(program.status() == kFinishedStatus, "\"Add hats\" works in the chosen folder");
  check(count(readFile(table), "<WXFE_WormAttachments id=\"WXFE.A.Hat.") ==
            count(original, "<WXFE_WormAttachments id=\"WXFE.A.Hat.") + 2,
        "... and the table holds the two hats");
  exitWithYes(program, "exit after choosing the folder");

  // The choice survives a restart.
  Program again;
  again.start();
  HWND second = again.window();
  check(second && surfaceLines(second, false, false),
        "after a restart the chosen folder needs no registry: neither line shows");
  again.restoreOriginal("restore in the chosen folder");
  check(readFile(table) == original, "restore acts on the chosen folder");
  exitWithYes(again, "exit after the restart");
  fs::remove(settingsFile());
}

void team17KeyOnly() {
  registerGame(false);
  fs::remove(settingsFile());
  setTeam17Key(&gameDir);
  // A second install of the game, without hats, to switch to and back.
  const fs::path second = fs::path(gameDir + L"-second");
  fs::remove_all(second);
  fs::copy(fs::path(gameDir), second, fs::copy_options::recursive);
  Program program;
  program.start();
  HWND main = program.window();
  check(main != nullptr, "the window opens with only the Team17 key");
  if (main) {
    check(surfaceLines(main, true, false),
          "the registry line says the Codemasters key is missing, and no line says the game was not found");
    const fs::path table = fs::path(gameDir) / "data" / "Tweak" / "WormAttachments.xml";
    const std::string original = readFile(table);
    confirmTwoHats(program, "with only the Team17 key");
    check(program.waitForRunEnd() && program.status() == kFinishedStatus,
          "\"Add hats\" works in the Team17 key's folder");
    check(count(readFile(table), "<WXFE_WormAttachments id=\"WXFE.A.Hat.") ==
              count(original, "<WXFE_WormAttachments id=\"WXFE.A.Hat.") + 2,
          "... and its table holds the two hats");

    // Choosing another game shows that game's hats (none), and back again.
    const std::string secondTable = readFile(second / "data" / "Tweak" / "WormAttachments.xml");
    if (pickFolder(program, second.wstring(), "a second game"))
      check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 0; }, 5000),
            "the selection shows the second game's hats: none");
    if (pickFolder(program, gameDir, "back to the first game"))
      check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 2; }, 5000),
            "the selection shows the first game's two hats again");
    check(readFile(second / "data" / "Tweak" / "WormAttachments.xml") == secondTable,
          "... and the second game was not touched");
    program.restoreOriginal("restore with the Team17 key");
    exitWithYes(program, "exit with only the Team17 key");
  }
  fs::remove(settingsFile());
  fs::remove_all(second);
  setTeam17Key(nullptr);
  registerGame(true);
}

RegisterScenario choose("70 game folder chosen in the Game menu", &chooseTheFolder);
RegisterScenario team17("71 game folder from the Team17 key", &team17KeyOnly);

}  // namespace

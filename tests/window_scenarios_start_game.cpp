// Game > "Start Worms 4 Mayhem": greyed while the game's program is not
// there, with the reason in the status line while it is highlighted; then
// it starts a stand-in for the program in the game's folder.
#include "tests/window_driver.h"

using namespace driver;

namespace {

// The stand-in the build puts beside the driver.
fs::path standInGame() {
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / L"stand_in_game.exe";
}

void startTheGame() {
  registerGame(true);
  const fs::path program = fs::path(gameDir) / L"Worms 4 Mayhem.exe";
  const fs::path started = fs::path(gameDir) / L"started.txt";
  fs::remove(program);
  fs::remove(started);
  Program window;
  window.start();
  HWND main = window.window();
  if (!main) return check(false, "the window for starting the game");
  const std::wstring before = window.status();
  // What the menu sends as the mouse moves over the greyed item, then away.
  PostMessageW(main, WM_MENUSELECT, MAKEWPARAM(BRIMWELL_START_GAME, MF_GRAYED | MF_HILITE), 0);
  check(window.caughtUp() && window.status() == L"No Worms 4 Mayhem.exe",
        "the greyed start says why in the status line, not \"" + narrow(window.status()) + "\"");
  PostMessageW(main, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  check(window.caughtUp() && window.status() == before, "the status line comes back when the menu closes");

  std::error_code copied;
  fs::copy_file(standInGame(), program, copied);
  check(!copied, "the stand-in game is copied into the game's folder");
  PostMessageW(main, WM_INITMENUPOPUP, 0, 0);  // the menu opens: the program is looked for again
  window.command(BRIMWELL_START_GAME, 0);
  check(waitFor([&] { return fs::exists(started) && fs::file_size(started) > 0; }),
        "Start Worms 4 Mayhem starts the game's program in the game's folder");
  check(window.shownNow() == nullptr, "... without a message");
  exitWithYes(window, "exit after starting the game");
  fs::remove(program);
  fs::remove(started);
}

RegisterScenario start("72 start the game from the Game menu", &startTheGame);

}  // namespace

// The install run keeps the window live: it copies on a worker thread while
// the player opens menus or presses buttons, and what is pressed meanwhile
// neither starts a second run nor ends the first. A slot copy that fails
// during a run is told in one message box.
#include "tests/window_driver.h"

using namespace driver;

namespace {

void selectFirst(Program& program, int count) {
  for (int i = 0; i < count; ++i) program.doubleClickCatalogue(i);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == count; }), std::to_string(count) + " hats selected");
}

int bar(Program& program) {
  return static_cast<int>(SendMessageW(program.control(BRIMWELL_PROGRESSBAR1), PBM_GETPOS, 0, 0));
}

// Opens the Backup menu (the first of the menu bar) as the keyboard does.
void openBackupMenu(Program& program) {
  HWND main = program.window();
  PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, 0);
  PostMessageW(main, WM_KEYDOWN, VK_DOWN, 0);
}

void closeMenu(Program& program) {
  HWND main = program.window();
  PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
  waitFor([&] { return program.shownNow(L"#32768") == nullptr; }, 5000);
}

// Everything a player can do to the window while a run is held: each is
// refused (a box that says why, for a drop) or waits for the next run.
void pressEverythingDuringTheRun(Program& program, const std::vector<std::wstring>& running) {
  const std::wstring fourth = program.listItem(BRIMWELL_FILE1, 3);
  program.command(BRIMWELL_FINISH);
  program.command(BRIMWELL_RESTORE, 0);
  PostMessageW(program.window(), WM_CLOSE, 0, 0);
  program.command(BRIMWELL_EXIT1);
  program.command(BRIMWELL_ADD_FILES, 0);
  program.command(BRIMWELL_CHOOSE_GAME, 0);
  PostMessageW(program.control(BRIMWELL_LIST1), LB_SETCURSEL, 0, 0);
  program.command(BRIMWELL_LIST1, LBN_DBLCLK);
  PostMessageW(program.control(BRIMWELL_LIST1), WM_KEYDOWN, VK_DELETE, 0);
  check(program.caughtUp(), "the window handles the presses while the run is held");
  check(program.running() && program.shownNow() == nullptr,
        "Add hats, Restore Original, Close, Exit, Import hat files..., Choose the game's folder..., a double-click "
        "and Delete on the selection neither end the run nor show a box or a dialog");
  check(program.selection() == running, "... and leave the selection as the run took it");
  pickFromSelectionMenu(program, 0, 1, "Remove from the right-click menu during the run");
  pickFromSelectionMenu(program, 0, 2, "Remove all from the right-click menu during the run");
  check(program.selection() == running, "the right-click menu changes nothing during the run");

  drop(program, {fs::path(appDir) / "custom_hats" / fourth});
  program.answer(L"Brimwell 1.0 Beta",
                 L"Hats are being installed right now. Drop the files again when the run has finished.", IDOK,
                 "a drop during the run");
  program.doubleClickCatalogue(3);
  std::vector<std::wstring> next = running;
  next.push_back(fourth);
  check(waitFor([&] { return program.selection() == next; }, 5000),
        "a double-click on the catalogue during the run selects the hat for the next run");
  check(program.running(), "... and the run is still held");
}

void liveWindowDuringRun() {
  registerGame(true);
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the runs with a menu");
  const GameCopy before = copyOfGame();
  const std::size_t recordsBefore = logRecords();
  selectFirst(program, 3);
  const std::vector<std::wstring> three = program.selection();

  // A run left alone gives the result to compare with.
  program.confirmAndWaitForRunEnd(three, "plain run");
  const GameCopy plain = copyOfGame();
  const std::wstring plainStatus = program.status();
  const int plainBar = bar(program);
  check(plainStatus == kFinishedStatus && plainBar == 100, "the plain run ends finished, the bar at 100");
  program.restoreOriginal("restore after the plain run");
  selectFirst(program, 3);  // a restore empties the list: the game has no hats

  // The same run, held before it copies anything while the player presses
  // everything there is, then let go with the Backup menu open.
  RunHold hold(program);
  if (!hold.confirmHeld(three, "the held run")) return;
  pressEverythingDuringTheRun(program, three);
  bool boxShown = false;
  openBackupMenu(program);
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 5000), "the Backup menu opens during the run");
  hold.release();
  const bool ended = waitFor(
      [&] {
        // The next-step box at the end is the run's own, not a question.
        boxShown = boxShown || (program.shownNow() != nullptr && program.nextStepBox() == nullptr);
        return !program.running();
      },
      180000);
  check(ended && program.shownNow(L"#32768") != nullptr, "the run goes on to its end while the menu is open");
  closeMenu(program);
  check(program.waitForRunEnd(), "the held run ends");
  check(!boxShown, "nothing pressed during the run shows a box (no second run, restore or close question)");
  check(IsWindow(program.window()) && !program.ended(500), "the window stays");
  check(program.status() == plainStatus && bar(program) == plainBar, "it ends as the plain run did");
  check(copyOfGame() == plain, "the game's files are those of the plain run: one run, the same result");
  check(logRecords() == recordsBefore + 6, "three log records per run, one run per confirmation");

  program.restoreOriginal("restore after the held run");
  GameCopy restored = copyOfGame();
  for (const auto& [path, content] : before)
    check(restored[path] == content, "restore gives back " + path.string() + " as it was before the runs");
  exitWithYes(program, "exit after the runs with a menu");
}

// A slot model that another program holds open (the game, say) cannot be
// replaced: once the hold has been waited for, the run changes no file at
// all and says the slot is in use, with the remedy.
void failedSlotCopy() {
  registerGame(true);
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the held slot");
  const GameCopy before = copyOfGame();
  selectFirst(program, 17);
  const std::vector<std::wstring> entries = program.selection();
  const fs::path slot17 = fs::path("data") / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail05.xom";
  RunHold hold(program);
  if (!hold.confirmHeld(entries, "run with a held slot")) return;
  // Held once the run has begun, so only the run itself can find it.
  HANDLE lock =
      CreateFileW((fs::path(gameDir) / slot17).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  check(lock != INVALID_HANDLE_VALUE, "the driver holds slot 17's model open");
  hold.release();
  const std::wstring text = program.answerContaining(
      L"Brimwell 1.0 Beta",
      L"B10_Det_Detail05.xom is in use by another program. If Worms 4 Mayhem is running, close it, then try again.",
      IDOK, "a held slot");
  CloseHandle(lock);
  check(text.find(L"No file was changed") != std::wstring::npos, "... and says no file was changed");
  check(program.waitForRunEnd() && program.shownNow() == nullptr, "one box, then the window is idle");
  check(program.status() == L"State: (Error/Abort)", "the status line shows the error");
  check(copyOfGame() == before, "every file of the game is as before");
  exitWithYes(program, "exit after the held slot");
}

// A run started with the mouse ends with the next step in the status line
// and in a box that offers "Don't show this again"; ticked, the choice is
// kept in settings.ini and the next run ends without the box.
void nextStepAfterMouseRun() {
  registerGame(true);
  const fs::path settings = fs::path(appDir) / "settings.ini";
  const std::string settingsBefore = readFile(settings);
  fs::remove(settings);
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "window for the next step");
  selectFirst(program, 2);
  const std::vector<std::wstring> two = program.selection();
  program.command(BRIMWELL_FINISH);
  if (!program.confirmRun(two, "a run started with the mouse")) return;
  check(program.waitForRunEnd(180000, true), "the run ends");
  check(program.status() == kFinishedStatus, "the status line says the next step, not \"" +
                                                 narrow(program.status()) + "\"");
  HWND box = program.nextStepBox();
  check(box != nullptr, "a box says the next step after a run started with the mouse");
  if (!box) return;
  const std::wstring text = textOf(GetDlgItem(box, BRIMWELL_NEXT_STEP_TEXT));
  check(text.find(L"Make your worm teams again inside the game") != std::wstring::npos,
        "... in words that say what to do, not \"" + narrow(text) + "\"");
  HWND hide = GetDlgItem(box, BRIMWELL_NEXT_STEP_HIDE);
  check(textOf(hide) == L"&Don't show this again" && IsWindowEnabled(hide) &&
            (GetWindowLongW(hide, GWL_STYLE) & WS_TABSTOP),
        "... with \"Don't show this again\", reached with Tab and Alt+D");
  keepScreenshot(box, "next-step-box");
  PostMessageW(hide, BM_CLICK, 0, 0);
  check(waitFor([&] { return SendMessageW(hide, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5000), "the box is ticked");
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  check(waitFor([&] { return !IsWindow(box); }), "OK closes it");
  keepScreenshot(main, "next-step-status");
  check(waitFor([&] { return readFile(settings).find("NextStepBoxAfterRun=Off\r\n") != std::string::npos; }, 5000),
        "settings.ini keeps the choice, not \"" + readFile(settings) + "\"");

  program.command(BRIMWELL_FINISH);
  if (!program.confirmRun(two, "the next run started with the mouse")) return;
  check(program.waitForRunEnd(180000, true) && program.caughtUp() && program.shownNow() == nullptr,
        "once turned off, a run ends without the box");
  check(program.status() == kFinishedStatus, "... and the status line still says the next step");
  program.restoreOriginal("restore after the next step");
  exitWithYes(program, "exit after the next step");
  if (settingsBefore.empty())
    fs::remove(settings);
  else
    std::ofstream(settings, std::ios::binary) << settingsBefore;
}

// The selection's overview: the count of the 17 places beside it, a bullet
// before each catalogue hat in the selection, "(in the game)" after each
// hat the game has, and a click on a selected hat shows that hat.
void selectionOverview() {
  registerGame(true);
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "window for the selection's overview");
  const std::wstring count0 = textOf(program.control(BRIMWELL_SELECTION_COUNT));
  check(count0 == L"0 of 17 selected (marked \u2022 above)", "the count starts at 0 of 17, not \"" + narrow(count0) + "\"");
  const std::wstring first = program.listItem(BRIMWELL_FILE1, 0), third = program.listItem(BRIMWELL_FILE1, 2);
  program.doubleClickCatalogue(0);
  program.doubleClickCatalogue(2);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 2; }), "two hats selected");
  check(textOf(program.control(BRIMWELL_SELECTION_COUNT)) == L"2 of 17 selected (marked \u2022 above)",
        "the count says 2 of 17, not \"" + narrow(textOf(program.control(BRIMWELL_SELECTION_COUNT))) + "\"");
  check(program.listLine(BRIMWELL_FILE1, 0) == L"\u2022 " + first && program.listLine(BRIMWELL_FILE1, 1)[0] != L'\u2022' &&
            program.listLine(BRIMWELL_FILE1, 2) == L"\u2022 " + third,
        "a bullet marks the selected hats in the catalogue, and only them (\"" +
            narrow(program.listLine(BRIMWELL_FILE1, 0)) + "\")");
  check(program.confirmAndWaitForRunEnd({first, third}, "the overview's run"), "the run ends");
  check(program.listLine(BRIMWELL_FILE1, 0) == L"\u2022 " + first + L" (in the game)",
        "after the run the hat is marked selected and in the game, not \"" +
            narrow(program.listLine(BRIMWELL_FILE1, 0)) + "\"");
  keepScreenshot(main, "selection-overview");
  // Delete on the first selected hat: still in the game, no longer selected.
  PostMessageW(program.control(BRIMWELL_LIST1), LB_SETCURSEL, 0, 0);
  PostMessageW(program.control(BRIMWELL_LIST1), WM_KEYDOWN, VK_DELETE, 0);
  check(waitFor([&] { return program.listLine(BRIMWELL_FILE1, 0) == first + L" (in the game)"; }, 5000),
        "a hat taken out of the selection keeps only its mark of the game, not \"" +
            narrow(program.listLine(BRIMWELL_FILE1, 0)) + "\"");
  check(textOf(program.control(BRIMWELL_SELECTION_COUNT)).rfind(L"1 of 17", 0) == 0, "the count says 1 of 17");
  // A click on the selected hat shows it, the catalogue's hat being another.
  program.selectCatalogue(1);
  check(waitFor([&] { return textOf(program.control(BRIMWELL_TEXT1)) == program.listItem(BRIMWELL_FILE1, 1); }),
        "the catalogue shows its second hat");
  PostMessageW(program.control(BRIMWELL_LIST1), LB_SETCURSEL, 0, 0);
  program.command(BRIMWELL_LIST1, LBN_SELCHANGE);
  check(waitFor([&] { return textOf(program.control(BRIMWELL_TEXT1)) == third; }, 5000) &&
            SendMessageW(program.control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0) == 2,
        "a click on a selected hat shows it, picked in the catalogue too (\"" +
            narrow(textOf(program.control(BRIMWELL_TEXT1))) + "\")");
  program.restoreOriginal("restore after the overview");
  check(waitFor([&] { return program.listLine(BRIMWELL_FILE1, 0) == first; }, 5000),
        "after the restore no hat is marked");
  exitWithYes(program, "exit after the overview");
}

// While the run waits for a slot another program holds, the status line
// says which file and why, and the bar claims no finished copy; let go in
// time, the run finishes and only then says "State: Finished".
void waitingForHeldSlot() {
  registerGame(true);
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "window for the wait for a held slot");
  selectFirst(program, 17);
  const std::vector<std::wstring> entries = program.selection();
  const fs::path slot17 = fs::path(gameDir) / "data" / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail05.xom";
  RunHold hold(program);
  if (!hold.confirmHeld(entries, "run that waits for a held slot")) return;
  HANDLE lock = CreateFileW(slot17.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  check(lock != INVALID_HANDLE_VALUE, "the driver holds slot 17's model open");
  hold.release();
  const std::wstring waiting = L"Waiting for B10_Det_Detail05.xom: it is in use (the game or another program)...";
  const bool told = waitFor([&] { return program.status() == waiting; }, 30000);
  const int barWhileWaiting = bar(program);
  const bool stillRunning = program.running();
  CloseHandle(lock);  // let go well within the wait
  check(told, "the status line says which file the run waits for, not \"" + narrow(program.status()) + "\"");
  check(barWhileWaiting < 100 && stillRunning, "... while the run goes on, the bar not at a finished copy (" +
                                                    std::to_string(barWhileWaiting) + ")");
  keepScreenshot(main, "waiting-for-held-slot");
  check(program.waitForRunEnd() && program.shownNow() == nullptr, "the run ends without a box");
  check(program.status() == kFinishedStatus && bar(program) == 100,
        "once let go the run finishes: \"" + narrow(program.status()) + "\"");
  program.restoreOriginal("restore after the wait");
  exitWithYes(program, "exit after the wait for a held slot");
}

RegisterScenario live("40 live window during a run", &liveWindowDuringRun);
RegisterScenario lockedSlot("41 held slot", &failedSlotCopy);
RegisterScenario nextStep("42 next step after a run started with the mouse", &nextStepAfterMouseRun);
RegisterScenario overview("43 the selection's overview", &selectionOverview);
RegisterScenario waiting("44 waiting for a held slot", &waitingForHeldSlot);

}  // namespace

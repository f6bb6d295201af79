// The install run keeps the window live: it copies on a worker thread while
// the player opens menus or presses buttons, and what is pressed meanwhile
// neither starts a second run nor ends the first. A slot copy that fails
// during a run is told in one message box.
#include "tests/window_driver.h"

#include <tlhelp32.h>

#include <algorithm>

using namespace driver;

namespace {

constexpr std::wstring_view kStarting = L"Starting to copy: ";
constexpr int kModelMegabytes = 24;  // a copy of several chunks, long enough to act during it

void selectAll(Program& program, int count) {
  for (int i = 0; i < count; ++i) program.doubleClickCatalogue(i);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == count; }), std::to_string(count) + " hats selected");
}

bool idle(Program& program) { return IsWindowEnabled(program.control(BRIMWELL_FINISH)) != 0; }
std::wstring status(Program& program) { return textOf(program.control(BRIMWELL_LABEL1)); }
int bar(Program& program) {
  return static_cast<int>(SendMessageW(program.control(BRIMWELL_PROGRESSBAR1), PBM_GETPOS, 0, 0));
}

// Confirms a run and waits until its slot copies have begun: the table is
// saved just before them, and the status line names the start only briefly.
bool startRun(Program& program, const std::vector<std::wstring>& entries, const std::string& what) {
  const fs::path table = fs::path(gameDir) / "data" / "Tweak" / "WormAttachments.xml";
  const std::string tableBefore = readFile(table);
  program.command(BRIMWELL_FINISH);
  program.answer(L"Are you sure?", confirmationOf(entries), IDYES, what);
  return waitFor([&] { return !idle(program) && (status(program) == kStarting || readFile(table) != tableBefore); },
                 30000);
}

bool runEnds(Program& program) {
  return waitFor([&] { return idle(program) && status(program).rfind(L"State: ", 0) == 0; }, 120000);
}

void restore(Program& program, const std::string& what) {
  program.command(BRIMWELL_RESTORE, 0);
  program.answer(L"Brimwell 1.0 Beta", L"Your original file(s) were restored.", IDOK, what);
}

// Holds a run still: suspends the threads the program started after this
// was made (the run's worker), so that what the test does "during the run"
// cannot come after its end, however fast the copies are.
class RunPause {
 public:
  explicit RunPause(Program& program) : process_(program.processId()), before_(threads()) {}
  ~RunPause() { resume(); }
  void pause() {
    for (DWORD id : threads()) {
      if (std::find(before_.begin(), before_.end(), id) != before_.end()) continue;
      HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, id);
      if (thread && SuspendThread(thread) != static_cast<DWORD>(-1)) suspended_.push_back(thread);
      else if (thread) CloseHandle(thread);
    }
  }
  void resume() {
    for (HANDLE thread : suspended_) {
      ResumeThread(thread);
      CloseHandle(thread);
    }
    suspended_.clear();
  }
  bool paused() const { return !suspended_.empty(); }

 private:
  std::vector<DWORD> threads() const {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
      if (entry.th32OwnerProcessID == process_) ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
  }
  DWORD process_;
  std::vector<DWORD> before_;
  std::vector<HANDLE> suspended_;
};

// Whether the window has handled every message posted to it so far: a
// selection posted last shows up only after those before it.
bool handledPostedMessages(Program& program, int marker) {
  PostMessageW(program.control(BRIMWELL_FILE1), LB_SETCURSEL, static_cast<WPARAM>(marker), 0);
  return waitFor([&] { return SendMessageW(program.control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0) == marker; }, 10000);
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

void liveWindowDuringRun() {
  registerGame(true);
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the runs with a menu");
  LargeModels models(program, 17, kModelMegabytes);
  const GameCopy before = copyOfGame();
  const std::size_t recordsBefore = logRecords();
  selectAll(program, 17);

  // A run left alone gives the result to compare with.
  check(startRun(program, models.entries(), "plain run"), "the plain run starts copying");
  check(runEnds(program), "the plain run ends");
  const GameCopy plain = copyOfGame();
  const std::wstring plainStatus = status(program);
  const int plainBar = bar(program);
  check(plainStatus == L"State: Finished" && plainBar == 100, "the plain run ends finished, the bar at 100");
  restore(program, "restore after the plain run");

  // The same run with the Backup menu open while it copies; the run is held
  // whenever the test must act before it ends.
  RunPause hold(program);
  check(startRun(program, models.entries(), "run with the menu open"), "the second run starts copying");
  hold.pause();
  check(hold.paused() && !idle(program), "the run is held while it copies");
  openBackupMenu(program);
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 5000), "the Backup menu opens during the run");
  const int barWithMenu = bar(program);
  const std::wstring statusWithMenu = status(program);
  hold.resume();
  const bool moved = waitFor([&] { return bar(program) != barWithMenu || status(program) != statusWithMenu; }, 10000);
  hold.pause();
  check(moved && program.shownNow(L"#32768") != nullptr, "the progress moves on while the menu is open");
  closeMenu(program);

  // What is pressed during the copies neither starts a run nor ends this one.
  check(!idle(program), "the run is still copying when buttons are pressed");
  program.command(BRIMWELL_FINISH);
  program.command(BRIMWELL_RESTORE, 0);
  PostMessageW(program.window(), WM_CLOSE, 0, 0);
  program.command(BRIMWELL_EXIT1);
  check(handledPostedMessages(program, 3), "the window handles the presses while the run is held");
  check(!idle(program) && program.shownNow() == nullptr, "... and neither ends the run nor shows a box");
  hold.resume();
  bool boxShown = false;
  waitFor([&] {
    boxShown = boxShown || program.shownNow() != nullptr;
    return idle(program);
  }, 120000);
  check(runEnds(program), "the run with the menu ends");
  check(!boxShown, "nothing pressed during the run shows a box (no second run, restore or close question)");
  check(IsWindow(program.window()) && !program.ended(500), "the window stays");
  check(status(program) == plainStatus && bar(program) == plainBar, "it ends as the plain run did");
  check(copyOfGame() == plain, "the game's files are those of the plain run, the restore did not run");
  check(logRecords() == recordsBefore + 34, "17 log records per run, one run per confirmation");

  restore(program, "restore after the run with the menu");
  GameCopy restored = copyOfGame();
  for (const auto& [path, content] : before)
    check(restored[path] == content, "restore gives back " + path.string() + " as it was before the runs");
  exitWithYes(program, "exit after the runs with a menu");
}

// A slot model that another program holds open cannot be replaced: the run
// goes on with the other slots and then says which hat and slot failed.
void failedSlotCopy() {
  registerGame(true);
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the failed slot copy");
  LargeModels models(program, 17, kModelMegabytes);
  const GameCopy before = copyOfGame();
  selectAll(program, 17);
  const fs::path slot17 = fs::path("data") / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail05.xom";
  check(startRun(program, models.entries(), "run with a locked slot"), "the run starts copying");
  // Locked once the copies run, so only the copy itself can find it.
  HANDLE lock = CreateFileW((fs::path(gameDir) / slot17).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  check(lock != INVALID_HANDLE_VALUE, "the driver holds slot 17's model open");
  check(!idle(program), "... while the run is still copying");
  HWND box = program.messageBox();
  CloseHandle(lock);
  const std::wstring text = box ? textOf(GetDlgItem(box, 0xFFFF)) : L"";
  check(box && textOf(box) == L"Brimwell 1.0 Beta", "a failed slot copy shows a message box");
  const std::wstring named = L"- " + models.entries()[16] + L" (slot 17): ";
  check(text.find(L"could not be copied into their slots") != std::wstring::npos &&
            text.find(named) != std::wstring::npos && text.find(L"B10_Det_Detail05.xom: ") != std::wstring::npos,
        "... naming the hat, its slot and its file, not \"" + narrow(text) + "\"");
  check(count(narrow(text), " (slot ") == 1, "... and only the slot that failed");
  check(status(program) == L"State: (Error/Abort)", "the status line shows the error");
  if (box) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  check(waitFor([&] { return idle(program) && program.shownNow() == nullptr; }), "one box, then the window is idle");
  GameCopy after = copyOfGame();
  check(after[slot17] == before.at(slot17), "slot 17 keeps the game's model");
  const fs::path slot16 = fs::path("data") / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail04.xom";
  check(after[slot16] == readFile(fs::path(appDir) / "custom_hats" / models.entries()[15]), "slot 16 holds its hat");
  restore(program, "restore after the failed slot copy");
  exitWithYes(program, "exit after the failed slot copy");
}

RegisterScenario live("40 live window during a run", &liveWindowDuringRun);
RegisterScenario lockedSlot("41 failed slot copy", &failedSlotCopy);

}  // namespace

// One run at a time between the window and the command line: while another
// process holds the run lock, "Add hats" and "Restore Original" are refused
// with a message box at once and change nothing; while the window's run
// copies, brimwell-cli (beside the program, as the setup installs it) is
// refused with the same words.
#include "tests/window_driver.h"

using namespace driver;

namespace {

constexpr const wchar_t* kBusy = L"Another Brimwell run is changing the game's files. Try again when it has finished.";

// A process started with its input and output on pipes.
class Child {
 public:
  explicit Child(std::wstring command) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead = nullptr, outWrite = nullptr;
    if (!CreatePipe(&inRead, &input_, &inherit, 0) || !CreatePipe(&output_, &outWrite, &inherit, 0)) return;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = outWrite;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                              &process_) != 0;
    CloseHandle(inRead);
    CloseHandle(outWrite);
  }
  ~Child() {
    closeInput();
    if (started_) {
      if (WaitForSingleObject(process_.hProcess, 10000) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    if (output_) CloseHandle(output_);
  }
  bool started() const { return started_; }
  // Output up to the first line end, or all of it when the child ends first.
  std::string line() {
    std::string text;
    char c;
    DWORD got = 0;
    while (ReadFile(output_, &c, 1, &got, nullptr) && got == 1 && c != '\n') text += c;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
  std::string rest() {
    std::string text;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(output_, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
  }
  DWORD exitCode() {
    DWORD code = 999;
    if (WaitForSingleObject(process_.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  // Ends it as Task Manager would: no code of its own runs any more.
  void terminate() {
    if (!started_) return;
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 30000);
  }
  void closeInput() {
    if (input_) CloseHandle(input_);
    input_ = nullptr;
  }

 private:
  HANDLE input_ = nullptr, output_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

std::wstring besideDriver(const wchar_t* name) {
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (fs::path(self).parent_path() / name).wstring();
}

std::wstring inQuotes(const std::wstring& text) { return L"\"" + text + L"\""; }

std::string narrowed(const wchar_t* text) { return narrow(text); }

Child lockHolder() {
  return Child(inQuotes(besideDriver(L"run_lock_holder.exe")) + L" " + inQuotes(appDir) + L" " + inQuotes(gameDir));
}

void windowRefusedWhileAnotherProcessHoldsTheLock() {
  registerGame(true);
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the lock from another process");
  program.doubleClickCatalogue(0);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 1; }), "one hat selected");
  const std::wstring entry = program.listItem(BRIMWELL_LIST1, 0);
  const std::size_t records = logRecords();
  {
    Child holder = lockHolder();
    check(holder.started(), "the lock holder starts");
    check(holder.line() == "held", "another process holds the run lock");
    const GameCopy before = copyOfGame();  // with the holder's lock file
    program.command(BRIMWELL_FINISH);
    program.answer(L"Are you sure?", confirmationOf({entry}), IDYES, "Add hats while locked");
    program.answer(L"Brimwell 1.0 Beta", kBusy, IDOK, "Add hats while another run holds the lock");
    program.command(BRIMWELL_RESTORE, 0);
    program.answer(L"Brimwell 1.0 Beta", kBusy, IDOK, "Restore Original while another run holds the lock");
    check(copyOfGame() == before && logRecords() == records, "nothing was changed while locked");
  }
  // Once the holder has ended, the same run goes through.
  program.confirmAndWaitForRunEnd({entry}, "Add hats after the lock is free");
  check(program.status() == kFinishedStatus && logRecords() == records + 1,
        "the run after the lock is free finishes and logs its hat");
  program.restoreOriginal("restore after the lock test");
  program.doubleClickCatalogue(0);  // a restore empties the list: the game has no hats
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 1; }), "the hat selected again");

  // A holder that is killed outright leaves nothing that blocks the next run.
  {
    Child holder = lockHolder();
    check(holder.line() == "held", "a second holder takes the run lock");
    holder.terminate();
  }
  program.confirmAndWaitForRunEnd({entry}, "Add hats after the holder was killed");
  check(program.status() == kFinishedStatus && logRecords() == records + 2,
        "the run after a killed holder finishes and logs its hat, not \"" + narrow(program.status()) + "\"");
  program.restoreOriginal("restore after the killed holder");
  exitWithYes(program, "exit after the lock from another process");
}

void commandLineRefusedWhileTheWindowRuns() {
  registerGame(true);
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the lock during its run");
  // Models large enough that the run still holds the lock when the driver
  // has seen it taken.
  LargeModels models(program, 17, 2);
  for (int i = 0; i < 17; ++i) program.doubleClickCatalogue(i);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 17; }), "17 hats selected");
  const fs::path table = fs::path(gameDir) / "data" / "Tweak" / "WormAttachments.xml";
  const fs::path lockFile = fs::path(gameDir) / "Brimwell.lock";
  RunHold hold(program);
  if (!hold.confirmHeld(models.entries(), "the window's run")) return;
  hold.release();
  waitFor([&] { return fs::exists(lockFile); }, 30000);
  hold.holdAgain();
  check(fs::exists(lockFile), "the window's run is held while it holds the run lock");

  // Both commands at once, while the window's run holds the lock.
  const std::wstring cli = inQuotes((fs::path(appDir) / "brimwell-cli.exe").wstring());
  const std::string tableNow = readFile(table);
  const wchar_t* commands[] = {L" restore", L" install Santa.xom"};
  Child restoreRun(cli + commands[0]), installRun(cli + commands[1]);
  Child* runs[] = {&restoreRun, &installRun};
  for (int i = 0; i < 2; ++i) {
    check(runs[i]->started(), "brimwell-cli starts");
    const std::string said = runs[i]->rest();
    const DWORD code = runs[i]->exitCode();
    check(code == 1 && said.find(narrow(kBusy)) != std::string::npos,
          "brimwell-cli" + narrowed(commands[i]) + " is refused during the window's run, exit 1, not " +
              std::to_string(code) + ": " + said);
  }
  check(readFile(table) == tableNow, "brimwell-cli did not touch the table");
  hold.release();
  check(program.waitForRunEnd() && program.status() == kFinishedStatus, "the window's run finishes");
  check(!fs::exists(lockFile), "... and lets go of the lock");
  Child restore(cli + L" restore");
  check(restore.exitCode() == 0, "brimwell-cli restore works once the window's run has ended: " + restore.rest());
  exitWithYes(program, "exit after the lock during the window's run");
}

RegisterScenario anotherProcess("60 lock held by another process", &windowRefusedWhileAnotherProcessHoldsTheLock);
RegisterScenario duringRun("61 lock held by the window's run", &commandLineRefusedWhileTheWindowRuns);

}  // namespace

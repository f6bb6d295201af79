// Operates the setup program and the uninstaller page by page, as a player
// would: answers their message boxes and presses their buttons through
// window messages. The setup test checks the files and the registry after.
// Usage: window_driver --setup SCENARIO EXE [ARGUMENT REASON]
#include "tests/setup_scenarios.h"

#include <cctype>
#include <cstdlib>

#include "tests/window_driver.h"

using namespace driver;

namespace {

const std::wstring kCaption = L"Brimwell 1.0 Beta 1.0.0.0 Setup";
const std::wstring kUninstallCaption = L"Brimwell 1.0 Beta 1.0.0.0 Uninstall";

// The wizard's own window: a dialog with the header's title text (1037),
// which a message box has not.
BOOL CALLBACK findWizard(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->process && IsWindowVisible(window) && GetDlgItem(window, 1037)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A button's text without its "&".
std::wstring buttonText(HWND button) {
  std::wstring text;
  for (wchar_t c : textOf(button))
    if (c != L'&') text += c;
  return text;
}

class Wizard {
 public:
  bool start(const std::wstring& exe, const std::wstring& argument) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring command = L"\"" + exe + L"\"" + (argument.empty() ? L"" : L" " + argument);
    return CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_);
  }
  ~Wizard() {
    if (!process_.hProcess) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  HWND wizardNow() {
    BoxSearch search{process_.dwProcessId, nullptr};
    EnumWindows(&findWizard, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // A message box of the process, once it is there (not the wizard, which
  // is a dialog too).
  HWND messageBox() {
    HWND box = nullptr;
    waitFor(
        [&] {
          BoxSearch search{process_.dwProcessId, nullptr};
          EnumWindows(&findBox, reinterpret_cast<LPARAM>(&search));
          box = search.found && !GetDlgItem(search.found, 1037) ? search.found : nullptr;
          return box != nullptr;
        },
        60000);
    return box;
  }
  // Checks that a message box shows `text` (or starts with it), keeps its
  // picture, and presses `button`.
  void answer(const std::wstring& text, bool whole, int button, const std::string& what) {
    HWND box = messageBox();
    check(box != nullptr, what + ": a message box appears");
    if (!box) return;
    const std::wstring shown = textOf(GetDlgItem(box, 0xFFFF));
    check(whole ? shown == text : shown.rfind(text, 0) == 0,
          what + ": it says \"" + narrow(text) + "\", not \"" + narrow(shown) + "\"");
    keepPicture(what);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    waitFor([&] { return !IsWindow(box); });
  }
  // Waits for the page whose Next button reads `next` ("Next >", "Install",
  // "Finish", "Uninstall").
  HWND page(const std::wstring& next, const std::string& what) {
    HWND wizard = nullptr;
    const bool shown = waitFor(
        [&] {
          wizard = wizardNow();
          return wizard && buttonText(GetDlgItem(wizard, IDOK)) == next && IsWindowEnabled(GetDlgItem(wizard, IDOK));
        },
        60000);
    check(shown, what + ": the page with \"" + narrow(next) + "\" shows");
    return shown ? wizard : nullptr;
  }
  void press(HWND wizard, int button) {
    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(wizard, button)));
  }
  bool ended(DWORD* status, DWORD milliseconds = 60000) {
    if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(process_.hProcess, status);
    return true;
  }

  // With SETUP_SCREENSHOTS set, a picture of the screen for a person to look at.
  static void keepPicture(const std::string& what) {
    const char* folder = std::getenv("SETUP_SCREENSHOTS");
    if (!folder) return;
    std::string name;
    for (char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    Sleep(500);  // a moment for the page to paint; the picture is only looked at
    HWND desktop = GetDesktopWindow();
    RECT all;
    GetClientRect(desktop, &all);
    capture(desktop, all).save(fs::path(folder) / (name + ".bmp"));
  }

 private:
  PROCESS_INFORMATION process_{};
};

BOOL CALLBACK untick(HWND child, LPARAM) {
  const LONG style = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
  if (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX) SendMessageW(child, BM_SETCHECK, BST_UNCHECKED, 0);
  return TRUE;
}

const std::wstring kEarlier = L"An earlier installation of Brimwell 1.0 Beta was found in ";

// OK on the earlier installation's box, on to the page with Install, then
// Cancel and Yes: the earlier installation must not be touched.
int cancelUpgrade(Wizard& setup) {
  setup.answer(kEarlier, false, IDOK, "the earlier installation is named");
  HWND wizard = setup.page(L"Next >", "cancelled upgrade");
  // The pages add a blank subtitle to the caption.
  check(wizard && textOf(wizard).rfind(kCaption, 0) == 0,
        "the wizard's caption is \"" + narrow(kCaption) + "\", not \"" + narrow(wizard ? textOf(wizard) : L"") + "\"");
  Wizard::keepPicture("setup directory page");
  if (wizard) setup.press(wizard, IDOK);
  wizard = setup.page(L"Install", "cancelled upgrade");
  if (wizard) setup.press(wizard, IDCANCEL);
  setup.answer(L"Are you sure you want to quit Brimwell 1.0 Beta Setup?", true, IDYES, "cancelling");
  DWORD status = 0;
  check(setup.ended(&status), "the cancelled setup ends");
  return 0;
}

// The same, carried through: Install, then Finish without starting anything.
int upgrade(Wizard& setup) {
  setup.answer(kEarlier, false, IDOK, "the earlier installation is named");
  HWND wizard = setup.page(L"Next >", "upgrade");
  if (wizard) setup.press(wizard, IDOK);
  wizard = setup.page(L"Install", "upgrade");
  if (wizard) setup.press(wizard, IDOK);
  wizard = setup.page(L"Finish", "upgrade");
  if (wizard) {
    EnumChildWindows(wizard, &untick, 0);
    setup.press(wizard, IDOK);
  }
  DWORD status = 1;
  check(setup.ended(&status) && status == 0, "the upgrade ends well");
  return 0;
}

// On a Windows older than the programs need: one box, before any page.
int refused(Wizard& setup) {
  HWND box = setup.messageBox();
  check(setup.wizardNow() == nullptr, "no page shows before the refusal");
  check(box && GetDlgItem(box, IDCANCEL) == nullptr, "the refusal offers OK only");
  setup.answer(L"Brimwell needs Windows 7 or later.", true, IDOK, "the refusal");
  DWORD status = 0;
  check(setup.ended(&status) && status != 0, "the refused setup ends with a failure");
  check(setup.wizardNow() == nullptr, "no page shows after it either");
  return 0;
}

// The confirm page's "Put the game's original hats back" box: its state, or
// -1 when the page has none.
const std::wstring kRestoreBoxText = L"Put the game's original hats back (Restore Original)";
BOOL CALLBACK findRestoreBox(HWND child, LPARAM found) {
  if (textOf(child) != kRestoreBoxText) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}
int restoreBoxState(HWND wizard) {
  HWND box = nullptr;
  if (wizard) EnumChildWindows(wizard, &findRestoreBox, reinterpret_cast<LPARAM>(&box));
  return box ? static_cast<int>(SendMessageW(box, BM_GETCHECK, 0, 0)) : -1;
}

// The uninstaller for a game that has none of Brimwell's hats (any more):
// the restore box is there, not ticked; cancelled, the uninstaller ends.
int restoreBoxUnticked(Wizard& uninstaller) {
  HWND wizard = uninstaller.page(L"Uninstall", "uninstalling a game without Brimwell's hats");
  const int state = restoreBoxState(wizard);
  check(state == BST_UNCHECKED, "the restore box is there and not ticked for a game without Brimwell's hats (state " +
                                    std::to_string(state) + ")");
  if (wizard) uninstaller.press(wizard, IDCANCEL);
  DWORD status = 0;
  check(uninstaller.ended(&status), "the cancelled uninstaller ends");
  return 0;
}

// The uninstaller with its restore box ticked, where the restore fails:
// the box names the reason whole; nothing is removed (checked after).
int failedRestore(Wizard& uninstaller, const std::wstring& reason) {
  HWND wizard = uninstaller.page(L"Uninstall", "failed restore");
  check(wizard && textOf(wizard) == kUninstallCaption, "the uninstaller's caption is \"" + narrow(kUninstallCaption) +
                                                           "\", not \"" + narrow(wizard ? textOf(wizard) : L"") + "\"");
  check(wizard && textOf(GetDlgItem(wizard, 1028)).find(L"Brimwell 1.0 Beta Uninstall") == 0,
        "its footer names the uninstaller, not \"" + narrow(wizard ? textOf(GetDlgItem(wizard, 1028)) : L"") + "\"");
  Wizard::keepPicture("uninstall confirm page");
  const int state = restoreBoxState(wizard);
  check(state == BST_CHECKED,
        "the restore box is ticked while the game has Brimwell's hats (state " + std::to_string(state) + ")");
  if (wizard) uninstaller.press(wizard, IDOK);
  HWND box = uninstaller.messageBox();
  const std::wstring shown = box ? textOf(GetDlgItem(box, 0xFFFF)) : L"";
  check(shown.find(reason + L"\r\n\r\nFix that") != std::wstring::npos,
        "the box gives the reason \"" + narrow(reason) + "\" whole: \"" + narrow(shown) + "\"");
  uninstaller.answer(L"The game's original hats could not be put back, so Brimwell 1.0 Beta was not removed:", false,
                     IDOK, "failed restore box");
  // The details page stays, saying the uninstall failed, until it is cancelled.
  check(waitFor([&] {
          wizard = uninstaller.wizardNow();
          return wizard && IsWindowEnabled(GetDlgItem(wizard, IDCANCEL));
        }),
        "after the box, the uninstaller waits to be cancelled");
  if (wizard) uninstaller.press(wizard, IDCANCEL);
  DWORD status = 0;
  check(uninstaller.ended(&status) && status != 0, "the uninstaller ends with a failure");
  return 0;
}

// The uninstaller while Brimwell runs: it asks to close Brimwell first,
// asks again on Retry while it still runs, and on Cancel ends with a
// failure before any page.
int running(Wizard& uninstaller) {
  const std::wstring closeFirst = L"Brimwell 1.0 Beta is running. Close Brimwell first";
  check(uninstaller.messageBox() && uninstaller.wizardNow() == nullptr, "a box, and no page, while Brimwell runs");
  uninstaller.answer(closeFirst, false, IDRETRY, "Retry while Brimwell runs");
  uninstaller.answer(closeFirst, false, IDCANCEL, "Cancel while Brimwell runs");
  DWORD status = 0;
  check(uninstaller.ended(&status) && status != 0, "the uninstaller ends with a failure");
  check(uninstaller.wizardNow() == nullptr, "no page showed");
  return 0;
}

}  // namespace

int runSetupScenario(const std::wstring& scenario, const std::wstring& exe, const std::wstring& argument,
                     const std::wstring& reason) {
  Wizard wizard;
  const bool uninstaller =
      scenario == L"failed-restore" || scenario == L"restore-box-unticked" || scenario == L"running";
  const bool silent = scenario == L"silent";
  if (!wizard.start(exe, uninstaller || silent ? argument : L"")) {
    std::printf("FAILED: %s does not start\n", narrow(exe).c_str());
    return 1;
  }
  if (silent) {
    DWORD status = 1;
    if (!wizard.ended(&status, 600000)) std::printf("FAILED: %s did not end within 10 minutes\n", narrow(exe).c_str());
    return static_cast<int>(status);
  }
  if (scenario == L"cancel-upgrade")
    cancelUpgrade(wizard);
  else if (scenario == L"upgrade")
    upgrade(wizard);
  else if (scenario == L"refused")
    refused(wizard);
  else if (scenario == L"failed-restore")
    failedRestore(wizard, reason);
  else if (scenario == L"restore-box-unticked")
    restoreBoxUnticked(wizard);
  else if (scenario == L"running")
    running(wizard);
  else {
    std::printf("unknown setup scenario %s\n", narrow(scenario).c_str());
    return 2;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

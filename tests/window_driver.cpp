// Operates the real "Brimwell 1.0 Beta.exe" as a player would: finds its
// window and controls, clicks, double-clicks, answers its message boxes and
// reads what it shows, then checks the game's files on disk.
// Usage: window_driver EXE APP_DIR GAME_DIR   (Windows paths)
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/control_ids.h"

namespace {

namespace fs = std::filesystem;

int passed = 0, failed = 0;
std::wstring exePath, appDir, gameDir;

void check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
    std::fflush(stdout);
  }
}

std::string narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

std::wstring textOf(HWND window) {
  wchar_t buffer[4096] = L"";
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
  return buffer;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct BoxSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK findBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  wchar_t cls[32] = L"";
  GetClassNameW(window, cls, 32);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (std::wstring(cls) == L"#32770" && pid == search->process && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// One running copy of the program.
class Program {
 public:
  bool start() {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring command = L"\"" + exePath + L"\"";
    if (!CreateProcessW(exePath.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, appDir.c_str(), &si,
                        &process_))
      return false;
    return true;
  }
  ~Program() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }
  HWND window() {
    waitFor([&] { return (main_ = FindWindowW(BRIMWELL_WINDOW_CLASS, nullptr)) != nullptr && IsWindowVisible(main_); });
    return main_;
  }
  HWND control(int id) { return GetDlgItem(main_, id); }
  bool ended(int milliseconds = 10000) { return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0; }

  // The message box the program shows, once it is there.
  HWND messageBox() {
    BoxSearch search{process_.dwProcessId, nullptr};
    waitFor([&] {
      search.found = nullptr;
      EnumWindows(&findBox, reinterpret_cast<LPARAM>(&search));
      return search.found != nullptr;
    });
    return search.found;
  }
  // Answers a message box and checks its title and text.
  void answer(const std::wstring& title, const std::wstring& text, int button, const std::string& what) {
    HWND box = messageBox();
    check(box != nullptr, what + ": a message box appears");
    if (!box) return;
    check(textOf(box) == title, what + ": title is \"" + narrow(title) + "\", not \"" + narrow(textOf(box)) + "\"");
    std::wstring shown = textOf(GetDlgItem(box, 0xFFFF));
    check(shown == text, what + ": text is \"" + narrow(text) + "\", not \"" + narrow(shown) + "\"");
    check(GetDlgItem(box, button) != nullptr, what + ": offers button " + std::to_string(button));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    waitFor([&] { return !IsWindow(box); });
  }

  void command(int id, int code = BN_CLICKED) {
    PostMessageW(main_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control(id)));
  }
  void selectCatalogue(int index) {
    // Posted, like the rest, so the program sees everything in order.
    PostMessageW(control(BRIMWELL_FILE1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    command(BRIMWELL_FILE1, LBN_SELCHANGE);
  }
  void doubleClickCatalogue(int index) {
    selectCatalogue(index);
    command(BRIMWELL_FILE1, LBN_DBLCLK);
  }
  int listCount(int id) { return static_cast<int>(SendMessageW(control(id), LB_GETCOUNT, 0, 0)); }
  std::wstring listItem(int id, int index) {
    wchar_t buffer[512] = L"";
    SendMessageW(control(id), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }

  // Dark pixels of the top left strip of the client area, under the top line.
  int darkPixelsTopLeft() {
    HDC source = GetDC(main_);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 220, -14, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 220, 14, source, 0, 2, SRCCOPY);
    int dark = 0;
    auto* pixels = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < 220 * 14; ++i)
      if (pixels[4 * i] + pixels[4 * i + 1] + pixels[4 * i + 2] < 200) ++dark;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(main_, source);
    return dark;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};

constexpr const wchar_t* kKey = L"SOFTWARE\\CODEMASTERS\\Worms 4 Mayhem";

void registerGame(bool registered) {
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
  if (!registered) return;
  HKEY key;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(gameDir.c_str()),
                 static_cast<DWORD>((gameDir.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void exitWithYes(Program& program, const std::string& what) {
  program.command(BRIMWELL_EXIT1);
  program.answer(L"Close", L"Do you want to close Brimwell?", IDYES, what);
  check(program.ended(), what + ": the program ends");
}

void startUpState() {
  registerGame(true);
  Program program;
  check(program.start(), "the program starts");
  HWND main = program.window();
  check(main != nullptr, "the main window appears");
  if (!main) return;
  check(textOf(main) == L"Brimwell 1.0 BETA" + std::wstring(108, L' ') + L"by ^^Nadrel^^", "caption with 108 spaces");
  RECT client;
  GetClientRect(main, &client);
  check(client.right == 616 && client.bottom == 417,
        "client area 616 x 417, not " + std::to_string(client.right) + " x " + std::to_string(client.bottom));
  check((GetWindowLongW(main, GWL_STYLE) & WS_MAXIMIZEBOX) == 0, "no maximize box");
  HMENU systemMenu = GetSystemMenu(main, FALSE);
  check(GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) == static_cast<UINT>(-1), "no Close command under SC_CLOSE");
  check((GetMenuState(systemMenu, static_cast<UINT>(-10), MF_BYCOMMAND) & MF_GRAYED) != 0,
        "the Close command is greyed under identifier -10");

  struct Place {
    int id;
    const wchar_t* text;
    int left, top, width, height;
  };
  const Place places[] = {
      {BRIMWELL_FILE1, L"", 320, 16, 281, 97},          {BRIMWELL_TEXT1, L"", 400, 128, 201, 25},
      {BRIMWELL_TEXT2, L"", 400, 168, 201, 25},         {BRIMWELL_FINISH, L"Add hats", 320, 368, 137, 33},
      {BRIMWELL_LABEL1, L" ", 128, 336, 57, 25},        {BRIMWELL_LIST1, L"", 320, 208, 281, 108},
      {BRIMWELL_PROGRESSBAR1, L"", 80, 304, 145, 25},   {BRIMWELL_EXIT1, L"Exit", 464, 368, 137, 33},
      {BRIMWELL_PREVIEW, L"Hat preview", 16, 216, 281, 25}, {BRIMWELL_LABEL2, L"File Name", 296, 136, 113, 17},
      {BRIMWELL_LABEL3, L"Hat Name", 296, 176, 113, 17}, {BRIMWELL_IMAGE1, L"", 16, 16, 281, 193},
  };
  for (const Place& p : places) {
    HWND c = program.control(p.id);
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    const std::string name = "control " + std::to_string(p.id);
    check(c && r.left == p.left && r.top == p.top && r.right - r.left == p.width && r.bottom - r.top == p.height,
          name + " at its place");
    if (p.id != BRIMWELL_FILE1 && p.id != BRIMWELL_LIST1)
      check(textOf(c) == p.text, name + " shows \"" + narrow(p.text) + "\", not \"" + narrow(textOf(c)) + "\"");
  }
  check(program.listCount(BRIMWELL_FILE1) == 20, "the catalogue lists the 20 demo hats");
  check(program.listItem(BRIMWELL_FILE1, 0) == L"Antlers.xom", "sorted without regard to case");
  check(program.listCount(BRIMWELL_LIST1) == 0, "the selection starts empty");
  check(program.darkPixelsTopLeft() < 20, "no registry error line when the game is registered");

  // A click shows the file name, the hat name and the preview.
  int pilot = static_cast<int>(SendMessageW(program.control(BRIMWELL_FILE1), LB_FINDSTRINGEXACT,
                                            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Pilot.new.xom")));
  program.selectCatalogue(pilot);
  waitFor([&] { return textOf(program.control(BRIMWELL_TEXT2)) == L"Pilot"; }, 5000);
  check(textOf(program.control(BRIMWELL_TEXT1)) == L"Pilot.new.xom", "Text1 shows the file name");
  check(textOf(program.control(BRIMWELL_TEXT2)) == L"Pilot", "Text2 shows the hat name");

  // Before any install run there is nothing to restore, and it says so.
  program.command(BRIMWELL_RESTORE, 0);
  HWND box = program.messageBox();
  check(box && textOf(GetDlgItem(box, 0xFFFF)).rfind(L"There is no backup", 0) == 0, "a failed restore says why");
  if (box) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  waitFor([&] { return !IsWindow(box); });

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
  registerGame(true);
}

void selectionInstallAndRestore() {
  registerGame(true);
  const fs::path game(gameDir), app(appDir);
  const std::string original = readFile(game / "data" / "Tweak" / "WormAttachments.xml");
  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the install run");

  program.command(BRIMWELL_FINISH);
  program.answer(L"No hats were selected", L"You didnt select any hat. Please add new ones by double clicking them",
                 IDOK, "empty selection");

  program.doubleClickCatalogue(0);
  program.doubleClickCatalogue(0);
  program.answer(L"Brimwell 1.0 Beta", L"This hat is already selected", IDOK, "duplicate");
  for (int i = 1; i < 17; ++i) program.doubleClickCatalogue(i);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 17; }), "17 hats selected");
  program.doubleClickCatalogue(17);
  program.answer(L"Brimwell 1.0 Beta", L"You cant add more than 17 hats", IDOK, "eighteenth hat");
  program.doubleClickCatalogue(3);
  program.answer(L"Brimwell 1.0 Beta", L"You cant add more than 17 hats", IDOK, "17-test before duplicate test");
  check(program.listCount(BRIMWELL_LIST1) == 17, "still 17 hats");

  std::wstring confirmation = L"The following hats will be installed inside Worms 4 Mayhem:\r\n";
  for (int i = 0; i < 17; ++i) confirmation += (i ? L" " : L"") + program.listItem(BRIMWELL_LIST1, i);
  program.command(BRIMWELL_FINISH);
  program.answer(L"Are you sure?", confirmation, IDNO, "confirmation answered No");
  check(readFile(game / "data" / "Tweak" / "WormAttachments.xml") == original, "No changes nothing");

  program.command(BRIMWELL_FINISH);
  program.answer(L"Are you sure?", confirmation, IDYES, "confirmation answered Yes");
  bool finished = waitFor([&] {
    return textOf(program.control(BRIMWELL_LABEL1)) == L"State: Finished" &&
           IsWindowEnabled(program.control(BRIMWELL_FINISH));
  }, 60000);
  check(finished, "the run ends with \"State: Finished\" and the window idle, not \"" +
                      narrow(textOf(program.control(BRIMWELL_LABEL1))) + "\"");
  check(SendMessageW(program.control(BRIMWELL_PROGRESSBAR1), PBM_GETPOS, 0, 0) == 100, "the bar ends at 100");
  check(program.listCount(BRIMWELL_LIST1) == 17, "the selection keeps its entries");

  const std::string live = readFile(game / "data" / "Tweak" / "WormAttachments.xml");
  check(count(live, "<WXFE_WormAttachments id=\"WXFE.A.Hat.") == count(original, "<WXFE_WormAttachments id=\"WXFE.A.Hat.") + 17,
        "the table holds 17 new hats");
  check(readFile(game / "data" / "Tweak" / "WormAttachmentsBACKUP.xml") == original, "the backup is the original");
  check(fs::exists(app / "backup.cfg"), "the marker exists");
  check(count(readFile(app / "log.txt"), "has been added. -----") == 17, "17 log records");
  const std::string lastHat = narrow(program.listItem(BRIMWELL_LIST1, 16));
  const fs::path lastSlot = game / "data" / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail05.xom";
  check(readFile(lastSlot) == readFile(app / "custom_hats" / lastHat), "slot 17 holds the 17th hat");
  check(fs::exists(game / "data" / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail05BACKUP.xom"),
        "slot 17's own model is kept");

  program.command(BRIMWELL_RESTORE, 0);
  program.answer(L"Brimwell 1.0 Beta", L"Your original file(s) were restored.", IDOK, "restore");
  check(readFile(game / "data" / "Tweak" / "WormAttachments.xml") == original, "restore puts the table back");
  check(readFile(lastSlot) == readFile(game / "data" / "Themes" / "Custom" / "Bank10" / "B10_Det_Detail05BACKUP.xom"),
        "restore puts the slot model back");

  // A run that is refused tells the player why, and the window returns to idle.
  fs::rename(app / "custom_hats" / lastHat, app / "custom_hats" / (lastHat + ".away"));
  program.command(BRIMWELL_FINISH);
  program.answer(L"Are you sure?", confirmation, IDYES, "confirmation of a run that is refused");
  HWND refusal = program.messageBox();
  check(refusal && textOf(GetDlgItem(refusal, 0xFFFF)).find(L"No file was changed") != std::wstring::npos,
        "a refused run says that no file was changed");
  check(refusal && textOf(GetDlgItem(refusal, 0xFFFF)).find(std::wstring(lastHat.begin(), lastHat.end())) != std::wstring::npos,
        "... and names the missing model");
  if (refusal) PostMessageW(refusal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  waitFor([&] { return !IsWindow(refusal); });
  check(waitFor([&] { return IsWindowEnabled(program.control(BRIMWELL_FINISH)) != 0; }), "the window is idle again");
  fs::rename(app / "custom_hats" / (lastHat + ".away"), app / "custom_hats" / lastHat);
  exitWithYes(program, "exit after the run");
}

void missingCatalogue() {
  const fs::path catalogue = fs::path(appDir) / "custom_hats", moved = fs::path(appDir) / "custom_hats.away";
  fs::rename(catalogue, moved);
  Program program;
  program.start();
  HWND box = program.messageBox();
  check(box && textOf(GetDlgItem(box, 0xFFFF)).rfind(L"Path not found", 0) == 0, "a missing catalogue is reported");
  check(box && textOf(GetDlgItem(box, 0xFFFF)).find(catalogue.wstring()) != std::wstring::npos, "... with its path");
  check(FindWindowW(BRIMWELL_WINDOW_CLASS, nullptr) == nullptr || !IsWindowVisible(FindWindowW(BRIMWELL_WINDOW_CLASS, nullptr)),
        "... and no window shows");
  if (box) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  check(program.ended(), "... and the program ends");
  fs::rename(moved, catalogue);
}

// Only starts the program and checks that its window lists `expected` hats.
int checkCatalogue(int expected) {
  Program program;
  check(program.start(), "the installed program starts");
  check(program.window() != nullptr, "its window appears");
  check(program.listCount(BRIMWELL_FILE1) == expected,
        "it lists the " + std::to_string(expected) + " hats it was shipped with, not " +
            std::to_string(program.listCount(BRIMWELL_FILE1)));
  exitWithYes(program, "closing the installed program");
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && std::wstring(argv[1]) == L"--catalogue") {
    exePath = argv[3];
    appDir = argv[4];
    return checkCatalogue(std::stoi(argv[2]));
  }
  if (argc != 4) {
    std::printf("usage: window_driver EXE APP_DIR GAME_DIR\n"
                "       window_driver --catalogue COUNT EXE APP_DIR\n");
    return 2;
  }
  exePath = argv[1];
  appDir = argv[2];
  gameDir = argv[3];
  startUpState();
  registryLine();
  selectionInstallAndRestore();
  missingCatalogue();
  registerGame(false);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

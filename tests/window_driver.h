#pragma once
// What every scenario of the window driver shares: checks, waiting, one
// running copy of the program, its message boxes, the registry entry.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/control_ids.h"
#include "tests/model_writer.h"

namespace driver {

namespace fs = std::filesystem;
inline int passed = 0, failed = 0;
// The status line after a run that ended well.
inline const std::wstring kFinishedStatus = L"State: Finished\r\nNow remake your worm teams";
inline std::wstring exePath, appDir, gameDir;
inline int dpi = 96;  // the display's scaling the driver runs at (told, and checked at start)

// A length of the window's design (at 96 DPI) at the display's scaling.
inline int scaled(int designPixels) { return MulDiv(designPixels, dpi, 96); }

inline void check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
    std::fflush(stdout);
  }
}

inline std::string narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

// A key pressed and let go as the keyboard does it, with modifiers held,
// to whichever window has the focus.
inline void typeKey(WORD virtualKey, std::initializer_list<WORD> held = {}) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD k, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  for (WORD h : held) add(h, false);
  add(virtualKey, false);
  add(virtualKey, true);
  for (WORD h : held) add(h, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Sleep(60);  // the program takes each key in turn
}

inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

inline std::wstring textOf(HWND window) {
  wchar_t buffer[4096] = L"";
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
  return buffer;
}

inline BOOL CALLBACK firstVisibleEdit(HWND child, LPARAM found) {
  wchar_t cls[32] = L"";
  GetClassNameW(child, cls, 32);
  if (std::wstring(cls) != L"Edit" || !IsWindowVisible(child)) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

// A file or folder dialog's name box: its first visible edit control.
inline HWND nameBoxOf(HWND dialog) {
  HWND found = nullptr;
  if (dialog) EnumChildWindows(dialog, &firstVisibleEdit, reinterpret_cast<LPARAM>(&found));
  return found;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct BoxSearch {
  DWORD process;
  HWND found;
  const wchar_t* windowClass = L"#32770";  // a message box
};

inline BOOL CALLBACK findBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  wchar_t cls[32] = L"";
  GetClassNameW(window, cls, 32);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (std::wstring(cls) == search->windowClass && pid == search->process && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// What a window shows: 32-bit pixels, rows from the top.
struct Capture {
  int width = 0, height = 0;
  std::vector<unsigned char> bgra;
  COLORREF at(int x, int y) const {
    const unsigned char* p = &bgra[4 * (static_cast<std::size_t>(y) * width + x)];
    return RGB(p[2], p[1], p[0]);
  }
  // Writes a plain 32-bit bitmap file.
  bool save(const fs::path& path) const {
    BITMAPINFOHEADER info{sizeof info, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof file + sizeof info + bgra.size()), 0, 0,
                          sizeof file + sizeof info};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(bgra.data()), static_cast<std::streamsize>(bgra.size()));
    return static_cast<bool>(out);
  }
};

// Copies `area` of a window's client area, or of the whole window (its
// frame and menu bar too) when `wholeWindow`.
inline Capture capture(HWND window, RECT area, bool wholeWindow = false) {
  Capture c;
  c.width = area.right - area.left;
  c.height = area.bottom - area.top;
  HDC source = wholeWindow ? GetWindowDC(window) : GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), c.width, -c.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, c.width, c.height, source, area.left, area.top, SRCCOPY);
  GdiFlush();
  auto* pixels = static_cast<const unsigned char*>(bits);
  c.bgra.assign(pixels, pixels + 4 * static_cast<std::size_t>(c.width) * c.height);
  for (std::size_t i = 3; i < c.bgra.size(); i += 4) c.bgra[i] = 0xFF;  // opaque, for picture viewers
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return c;
}

// Relative luminance and contrast ratio as the web's accessibility
// guidelines define them: readable text needs 4.5 to 1.
inline double luminance(COLORREF c) {
  auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
}
inline double contrastRatio(COLORREF a, COLORREF b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The whole window, frame and menu too, as <name>-<dpi>dpi.bmp in
// $WINDOW_SCREENSHOTS, for the eye.
inline void keepScreenshot(HWND window, const std::string& name) {
  if (const char* folder = std::getenv("WINDOW_SCREENSHOTS")) {
    RECT whole;
    GetWindowRect(window, &whole);
    capture(window, RECT{0, 0, whole.right - whole.left, whole.bottom - whole.top}, true)
        .save(fs::path(folder) / (name + "-" + std::to_string(dpi) + "dpi.bmp"));
  }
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
  DWORD processId() const { return process_.dwProcessId; }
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
  // A visible top-level window of the program of this class now, without waiting
  // ("#32770" a message box, "#32768" an open menu).
  HWND shownNow(const wchar_t* windowClass = L"#32770") {
    BoxSearch search{process_.dwProcessId, nullptr, windowClass};
    EnumWindows(&findBox, reinterpret_cast<LPARAM>(&search));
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

  // Answers a message box whose text contains `part`; returns its whole text.
  std::wstring answerContaining(const std::wstring& title, const std::wstring& part, int button,
                                const std::string& what) {
    HWND box = messageBox();
    check(box != nullptr, what + ": a message box appears");
    if (!box) return L"";
    const std::wstring shown = textOf(GetDlgItem(box, 0xFFFF));
    check(textOf(box) == title, what + ": title is \"" + narrow(title) + "\", not \"" + narrow(textOf(box)) + "\"");
    check(shown.find(part) != std::wstring::npos,
          what + ": text contains \"" + narrow(part) + "\", not \"" + narrow(shown) + "\"");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    waitFor([&] { return !IsWindow(box); });
    return shown;
  }

  // Whether the window has handled every message posted to it so far: a
  // mark posted now (item data of the catalogue's first entry, which the
  // program does not use) shows only after those posted before it.
  bool caughtUp() {
    static LPARAM mark = 0x5A000000;
    ++mark;
    PostMessageW(control(BRIMWELL_FILE1), LB_SETITEMDATA, 0, mark);
    return waitFor([&] { return SendMessageW(control(BRIMWELL_FILE1), LB_GETITEMDATA, 0, 0) == mark; }, 30000);
  }
  // Whether a run is going: Finish stays disabled from the confirmation to
  // the run's finished message.
  bool running() { return !IsWindowEnabled(control(BRIMWELL_FINISH)); }
  // Answers "Are you sure?" for `entries` with Yes; true once the window
  // has started the run (or the run has already ended).
  bool confirmRun(const std::vector<std::wstring>& entries, const std::string& what,
                  const std::vector<std::wstring>& leaving = {});
  // Waits for the run's finished message: Finish enabled again. The box
  // that says the next step after a run started with the mouse is closed
  // with OK unless `keepNextStepBox` (its own scenario looks at it).
  bool waitForRunEnd(int milliseconds = 180000, bool keepNextStepBox = false) {
    const bool ended = caughtUp() && waitFor([&] { return !running(); }, milliseconds);
    // Caught up again: the box, when there is one, is up by now.
    if (ended && caughtUp() && !keepNextStepBox)
      if (HWND box = nextStepBox()) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        waitFor([&] { return !IsWindow(box); });
      }
    return ended;
  }
  // The next-step box, if it shows now.
  HWND nextStepBox() {
    HWND box = shownNow();
    return box && GetDlgItem(box, BRIMWELL_NEXT_STEP_HIDE) ? box : nullptr;
  }
  // "Add hats", Yes, and the run's end; the status line then says how it went.
  // `leaving`: the hats the confirmation says leave the game.
  bool confirmAndWaitForRunEnd(const std::vector<std::wstring>& entries, const std::string& what,
                               const std::vector<std::wstring>& leaving = {}) {
    command(BRIMWELL_FINISH);
    if (!confirmRun(entries, what, leaving)) return false;
    const bool ended = waitForRunEnd();
    check(ended, what + ": the run ends (Finish enabled again)");
    return ended;
  }
  std::wstring status() { return textOf(control(BRIMWELL_LABEL1)); }
  // Backup > Restore Original, and its message that it worked.
  void restoreOriginal(const std::string& what) {
    command(BRIMWELL_RESTORE, 0);
    answer(L"Brimwell 1.0 Beta", L"Your original file(s) were restored.", IDOK, what);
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
  // A list's line as it shows, the catalogue's with its marks.
  std::wstring listLine(int id, int index) {
    wchar_t buffer[512] = L"";
    SendMessageW(control(id), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // A list's hat: the catalogue's line without the marks of a selected hat
  // (a bullet before it) and of one in the game ("(in the game)" after it).
  std::wstring listItem(int id, int index) {
    std::wstring line = listLine(id, index);
    if (id != BRIMWELL_FILE1) return line;
    if (line.rfind(L"\u2022 ", 0) == 0) line.erase(0, 2);
    const std::wstring inGame = L" (in the game)";
    if (line.size() > inGame.size() && line.compare(line.size() - inGame.size(), inGame.size(), inGame) == 0)
      line.resize(line.size() - inGame.size());
    return line;
  }
  // The hats of the selection list, top to bottom.
  std::vector<std::wstring> selection() {
    std::vector<std::wstring> entries;
    for (int i = 0; i < listCount(BRIMWELL_LIST1); ++i) entries.push_back(listItem(BRIMWELL_LIST1, i));
    return entries;
  }

  // Dark pixels of the top left strip of the client area, under the top line.
  int darkPixelsTopLeft() {
    const Capture strip = capture(main_, RECT{0, scaled(2), scaled(220), scaled(16)});
    int dark = 0;
    for (int y = 0; y < strip.height; ++y)
      for (int x = 0; x < strip.width; ++x) {
        COLORREF c = strip.at(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
      }
    return dark;
  }
  // The control that has the keyboard focus in the program.
  HWND focus() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info);
    return info.hwndFocus;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};

// Holds a run still from its first instruction: the driver debugs the
// program while the run is confirmed and suspends each thread the program
// starts meanwhile (the run's worker) before it runs, so that whatever the
// test does "during the run" comes before its end, however small the models.
class RunHold {
 public:
  explicit RunHold(Program& program) : program_(program) {}
  ~RunHold() {
    detach();
    release();
    for (HANDLE thread : suspended_) CloseHandle(thread);
  }
  // "Add hats", Yes, and the run held before its worker has done anything.
  bool confirmHeld(const std::vector<std::wstring>& entries, const std::string& what) {
    debugger_ = std::thread([this] { debug(); });
    waitFor([&] { return attached_.load() != 0; }, 30000);
    if (attached_.load() != 1) {
      detach();
      check(false, what + ": the driver debugs the program to hold its run");
      return false;
    }
    program_.command(BRIMWELL_FINISH);
    const bool confirmed = program_.confirmRun(entries, what);
    // The worker may meet the debugger only after the window has gone on.
    const bool caught = confirmed && waitFor([&] { return held_.load() > 0; }, 30000);
    detach();
    holding_ = caught;
    const bool held = caught && program_.running();
    check(held, what + ": the run is held before it copies");
    return held;
  }
  // Lets the run go on.
  void release() {
    if (!holding_) return;
    for (HANDLE thread : suspended_) ResumeThread(thread);
    holding_ = false;
  }
  // Holds it again where it is now.
  void holdAgain() {
    if (holding_) return;
    for (HANDLE thread : suspended_) SuspendThread(thread);
    holding_ = true;
  }

 private:
  void detach() {
    stop_ = true;
    if (debugger_.joinable()) debugger_.join();
  }
  // The debugging thread: every event is let through at once; a thread
  // the program starts is suspended first.
  void debug() {
    const DWORD pid = program_.processId();
    if (!DebugActiveProcess(pid)) {
      attached_ = 2;
      return;
    }
    DebugSetProcessKillOnExit(FALSE);
    bool brokeIn = false;  // attaching ends with a breakpoint; new threads come after it
    for (;;) {
      DEBUG_EVENT event{};
      if (!WaitForDebugEvent(&event, 50)) {
        if (brokeIn && stop_) break;
        continue;
      }
      DWORD how = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
          if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
          break;
        case CREATE_THREAD_DEBUG_EVENT:
          if (brokeIn) {
            HANDLE thread = nullptr;
            if (DuplicateHandle(GetCurrentProcess(), event.u.CreateThread.hThread, GetCurrentProcess(), &thread,
                                THREAD_SUSPEND_RESUME, FALSE, 0) &&
                SuspendThread(thread) != static_cast<DWORD>(-1)) {
              suspended_.push_back(thread);
              ++held_;
            }
          }
          break;
        case EXCEPTION_DEBUG_EVENT:
          if (!brokeIn && event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
            brokeIn = true;
            attached_ = 1;
          } else {
            how = DBG_EXCEPTION_NOT_HANDLED;  // the program's own to handle
          }
          break;
        default:
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, how);
      if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
        attached_ = attached_.load() == 1 ? 1 : 2;
        return;
      }
    }
    DebugActiveProcessStop(pid);
  }

  Program& program_;
  std::thread debugger_;
  std::atomic<int> attached_{0};  // 1 attached, 2 refused
  std::atomic<bool> stop_{false};
  std::atomic<int> held_{0};
  std::vector<HANDLE> suspended_;  // read once the debugging thread has ended
  bool holding_ = false;
};

// Posts WM_DROPFILES with a DROPFILES block (wide names, each ended by a
// zero, the list by another) written into the program's own memory, as the
// shell hands a drop to a window.
inline void drop(Program& program, const std::vector<fs::path>& files) {
  std::vector<wchar_t> names;
  for (const fs::path& file : files) {
    const std::wstring name = file.wstring();
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::vector<char> block(sizeof header + names.size() * sizeof(wchar_t));
  std::memcpy(block.data(), &header, sizeof header);
  std::memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));

  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, program.processId());
  void* remote =
      process ? VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE) : nullptr;
  const bool written = remote && WriteProcessMemory(process, remote, block.data(), block.size(), nullptr);
  check(written, "the drop's file list is written into the program");
  if (process) CloseHandle(process);
  if (written) PostMessageW(program.window(), WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

// Opens the selection list's right-click menu at its selected entry (as the
// keyboard's menu key does) and picks the n-th item (from 1) with the keys.
inline void pickFromSelectionMenu(Program& program, int index, int item, const std::string& what) {
  PostMessageW(program.control(BRIMWELL_LIST1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  PostMessageW(program.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(program.control(BRIMWELL_LIST1)),
               MAKELPARAM(-1, -1));
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 5000), what + ": the menu opens");
  for (int i = 0; i < item; ++i) PostMessageW(program.window(), WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(program.window(), WM_KEYDOWN, VK_RETURN, 0);
  // A greyed item leaves the menu open: Escape closes it then.
  if (!waitFor([&] { return program.shownNow(L"#32768") == nullptr; }, 2000))
    PostMessageW(program.window(), WM_KEYDOWN, VK_ESCAPE, 0);
  check(waitFor([&] { return program.shownNow(L"#32768") == nullptr; }, 5000), what + ": the menu closes");
}

// Every file of the game folder with its content, to compare with later.
using GameCopy = std::map<fs::path, std::string>;
inline GameCopy copyOfGame() {
  GameCopy copy;
  for (const auto& file : fs::recursive_directory_iterator(fs::path(gameDir)))
    if (file.is_regular_file()) copy[fs::relative(file.path(), fs::path(gameDir))] = readFile(file.path());
  return copy;
}

inline std::size_t logRecords() { return count(readFile(fs::path(appDir) / "log.txt"), "has been added. -----"); }

// The confirmation text of a run of these catalogue entries.
inline std::wstring confirmationOf(const std::vector<std::wstring>& entries,
                                   const std::vector<std::wstring>& leaving = {}) {
  std::wstring text = L"The following hats will be installed inside Worms 4 Mayhem:";
  for (const std::wstring& entry : entries) text += L"\r\n" + entry;
  if (!leaving.empty()) text += L"\r\nThese hats leave the game; their slots get the game's own models back:";
  for (const std::wstring& hat : leaving) text += L"\r\n" + hat;
  return text;
}

inline bool Program::confirmRun(const std::vector<std::wstring>& entries, const std::string& what,
                                const std::vector<std::wstring>& leaving) {
  answer(L"Are you sure?", confirmationOf(entries, leaving), IDYES, what);
  const bool handled = caughtUp();
  check(handled, what + ": the window handles the confirmation");
  return handled;
}

inline constexpr const wchar_t* kKey = L"SOFTWARE\\CODEMASTERS\\Worms 4 Mayhem";

inline void registerGame(bool registered) {
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
  if (!registered) return;
  HKEY key;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(gameDir.c_str()),
                 static_cast<DWORD>((gameDir.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

inline void exitWithYes(Program& program, const std::string& what) {
  program.command(BRIMWELL_EXIT1);
  program.answer(L"Close", L"Do you want to close Brimwell?", IDYES, what);
  check(program.ended(), what + ": the program ends");
}

// The first `count` catalogue models grown by `megabytes` (models accept bytes
// after their tags), so a run copies long enough to act during it; put back
// as they were when it goes.
class LargeModels {
 public:
  LargeModels(Program& program, int count, int megabytes) {
    for (int i = 0; i < count; ++i) {
      entries_.push_back(program.listItem(BRIMWELL_FILE1, i));
      const fs::path model = fs::path(appDir) / "custom_hats" / entries_.back();
      originals_.push_back(readFile(model));
      // Well formed, or the run would refuse it before it takes the lock.
      std::ofstream(model, std::ios::binary)
          << brimwell::test::modelBytes("large hat " + std::to_string(i), static_cast<std::size_t>(megabytes) << 20);
    }
  }
  ~LargeModels() {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      std::ofstream(fs::path(appDir) / "custom_hats" / entries_[i], std::ios::binary) << originals_[i];
  }
  const std::vector<std::wstring>& entries() const { return entries_; }

 private:
  std::vector<std::wstring> entries_;
  std::vector<std::string> originals_;
};

// A scenario runs when the driver is started on a program, an application
// folder and a game folder. Scenarios run in the order of their keys.
using Scenario = void (*)();
struct ScenarioEntry {
  std::string key;
  Scenario run;
};
inline std::vector<ScenarioEntry>& scenarios() {
  static std::vector<ScenarioEntry> all;
  return all;
}
struct RegisterScenario {
  RegisterScenario(const char* key, Scenario run) { scenarios().push_back({key, run}); }
};

}  // namespace driver

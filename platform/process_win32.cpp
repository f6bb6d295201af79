/*
 * Windows side of process handling: this process's id, whether a given process id still runs,
 * starting a program without waiting for it, and finding an .exe through the system search path.
 * startProgram quotes the program and each argument with appendQuoted so the C runtime's parser
 * splits the line back into the same arguments. It builds a full environment block with
 * environmentBlock only when extra variables are asked for, and closes both handles it gets back
 * at once.
 */
#ifdef _WIN32
#include <windows.h>

#include "fileio/processes.h"
#include "platform/program_start.h"
#include "platform/system_error.h"
#include "platform/windows_text.h"

namespace brimwell {

unsigned long currentProcessId() { return GetCurrentProcessId(); }

bool processIsRunning(unsigned long id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  // When OpenProcess fails, only ERROR_INVALID_PARAMETER is read as "no such process"; any other
  // failure, access denied for one, leaves the process counted as running.
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
  DWORD code = 0;
  // An exit code that can't be read also counts as running; otherwise only STILL_ACTIVE does.
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

namespace {

// One argument as the C runtime's parser reads it back whole: quoted, with
// the backslashes before a quote (and before the closing one) doubled.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows whether they precede a quote: for
    // a\"b the single backslash becomes three before the escaped quote, giving a\\\"b, while in
    // a\b it stays one.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// This process's environment with the additions, as CreateProcessW takes it.
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& added) {
  std::wstring block;
  if (wchar_t* current = GetEnvironmentStringsW()) {
    for (const wchar_t* e = current; *e; e += wcslen(e) + 1) {
      const std::wstring entry(e);
      // The search for '=' starts at 1 so an entry whose name itself begins with '=' keeps that
      // '=' in its name.
      const std::wstring name = entry.substr(0, entry.find(L'=', 1));
      bool replaced = false;
      // A variable also named in `added` is left out of the copy, names compared without case, so
      // the added value replaces it instead of appearing twice.
      for (const auto& [key, value] : added) replaced = replaced || lstrcmpiW(widen(key).c_str(), name.c_str()) == 0;
      if (!replaced) block += entry + L'\0';
    }
    FreeEnvironmentStringsW(current);
  }
  for (const auto& [key, value] : added) block += widen(key) + L'=' + widen(value) + L'\0';
  // Each entry ends in its own null and the block in one more.
  return block + L'\0';
}

}  // namespace

Status startProgram(const ProgramStart& start) {
  const std::wstring program = widen(start.program);
  std::wstring line;
  appendQuoted(line, program);
  for (const std::string& a : start.arguments) {
    line += L' ';
    appendQuoted(line, widen(a));
  }
  std::wstring environment;
  // An empty block is passed as nullptr below, so the child inherits this process's environment
  // unchanged.
  if (!start.environment.empty()) environment = environmentBlock(start.environment);
  const std::wstring folder = widen(start.folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The program is named separately, so no search takes place; the command line goes as a writable
  // buffer because CreateProcessW may modify it, and CREATE_UNICODE_ENVIRONMENT matches the wide
  // block.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      environment.empty() ? nullptr : environment.data(), folder.c_str(), &startup, &process))
    return Status::failure("Can't start " + start.program + ": " + describeWindowsError(GetLastError()));
  // Nothing waits for the game.
  CloseHandle(process.hThread);
  // Closing the handles does not end the started process.
  CloseHandle(process.hProcess);
  return Status::success();
}

std::string findOnPath(const std::string& name) {
  wchar_t found[MAX_PATH];
  const DWORD length = SearchPathW(nullptr, widen(name).c_str(), L".exe", MAX_PATH, found, nullptr);
  // Zero means not found; a length of MAX_PATH or more is the buffer size needed, so a path too
  // long for the buffer also returns empty.
  if (length == 0 || length >= MAX_PATH) return {};
  return narrow(found);
}

}  // namespace brimwell
#endif

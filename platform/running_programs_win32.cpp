/*
 * Looks through a Toolhelp snapshot of all processes for one whose executable file name equals
 * `fileName` without regard to ASCII case, stopping at the first match; false when no snapshot can
 * be taken.
 */
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

#include "fileio/ascii_text.h"
#include "platform/running_programs.h"
#include "platform/windows_text.h"

namespace brimwell {

bool programIsRunning(std::string_view fileName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
    found = equalsIgnoringAsciiCase(narrow(entry.szExeFile), fileName);
  CloseHandle(snapshot);
  return found;
}

}  // namespace brimwell
#endif

// The facts the VirtualStore rule needs, as Windows tells them to this process.
#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

#include "platform/virtual_store.h"
#include "platform/windows_text.h"

namespace brimwell {
namespace {

// Off when the token cannot say (Wine does not virtualise at all).
bool tokenIsVirtualised() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD enabled = 0, size = 0;
  const bool known = GetTokenInformation(token, TokenVirtualizationEnabled, &enabled, sizeof enabled, &size);
  CloseHandle(token);
  return known && enabled != 0;
}

std::string knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = narrow(path);
  CoTaskMemFree(path);
  return folder;
}

VirtualStore askWindows() {
  VirtualStore store;
  store.appliedByWindows = tokenIsVirtualised();
  const std::string localAppData = knownFolder(FOLDERID_LocalAppData);
  if (!localAppData.empty()) store.root = localAppData + "\\VirtualStore";
  for (REFKNOWNFOLDERID id :
       {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86, FOLDERID_Windows, FOLDERID_ProgramData}) {
    std::string folder = knownFolder(id);
    if (!folder.empty()) store.virtualisedFolders.push_back(std::move(folder));
  }
  // A 32-bit program on a 64-bit Windows is told "Program Files (x86)" for
  // Program Files; the 64-bit one is named only in the environment.
  wchar_t programW6432[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"ProgramW6432", programW6432, MAX_PATH);
  if (n > 0 && n < MAX_PATH) store.virtualisedFolders.push_back(narrow(programW6432));
  return store;
}

}  // namespace

const VirtualStore& systemVirtualStore() {
  static const VirtualStore store = askWindows();
  return store;
}

std::string virtualStoreCopyInUse(const std::string& path) {
  const std::string copy = virtualStoreCopyPath(systemVirtualStore(), path);
  if (copy.empty()) return {};
  const DWORD attributes = GetFileAttributesW(widen(copy).c_str());
  const bool isFile = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  return isFile ? copy : std::string();
}

}  // namespace brimwell
#endif

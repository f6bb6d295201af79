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

bool runsUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool switchedOnForTests() {
  wchar_t value[4];
  const DWORD n = GetEnvironmentVariableW(widen(kVirtualStoreUnderWineForTests).c_str(), value, 4);
  return n == 1 && value[0] == L'1';
}

// The deepest part of `path` that exists, as the system names it finally
// ("\\?\C:\..." or "\\?\UNC\server\share\..."), with the rest as given.
std::string longFinalPath(const std::string& path) {
  std::wstring existing = widen(path), rest;
  for (;;) {
    HANDLE h = CreateFileW(existing.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      std::wstring final(1024, L'\0');
      DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
      if (n >= final.size()) {
        final.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
      }
      CloseHandle(h);
      if (n == 0 || n >= final.size()) return path;
      final.resize(n);
      if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        final = L"\\\\" + final.substr(8);
      else if (final.rfind(L"\\\\?\\", 0) == 0)
        final.erase(0, 4);
      return narrow(final + rest);
    }
    const std::size_t cut = existing.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut < 3) return path;
    rest = existing.substr(cut) + rest;
    existing.resize(cut);
  }
}

VirtualStore askWindows() {
  VirtualStore store;
  store.appliedByWindows = tokenIsVirtualised();
  const std::string localAppData = knownFolder(FOLDERID_LocalAppData);
  if (!localAppData.empty() && (!runsUnderWine() || switchedOnForTests())) store.root = localAppData + "\\VirtualStore";
  store.finalPath = &longFinalPath;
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

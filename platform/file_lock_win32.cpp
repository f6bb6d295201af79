// The file lock on Windows: the lock file opened without sharing, deleted
// when closed. The system closes it when the holder ends, also when killed.
#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

#include "platform/file_lock.h"
#include "platform/system_error.h"
#include "platform/virtual_store.h"
#include "platform/windows_text.h"

namespace brimwell {
namespace {

class UnsharedFile final : public HeldFileLock {
 public:
  explicit UnsharedFile(HANDLE handle) : handle_(handle) {}
  ~UnsharedFile() override { CloseHandle(handle_); }

 private:
  HANDLE handle_;
};

}  // namespace

Result<std::unique_ptr<HeldFileLock>> tryLockFile(const std::string& path) {
  const std::string used = lockFileInUse(systemVirtualStore(), path);
  if (used != path) {
    // A VirtualStore folder that no normal run has made yet.
    const std::wstring folder = widen(used.substr(0, used.find_last_of('\\')));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  }
  const std::wstring wide = widen(used);
  // A file its last holder has just closed can be in the middle of being
  // deleted for a moment, which also reads as "access denied".
  for (int attempt = 0;; ++attempt) {
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    // A read-only lock file, or one another account made: opened without
    // sharing, it keeps other runs out just as well; it stays behind.
    if (error == ERROR_ACCESS_DENIED) {
      handle = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
      if (error == ERROR_FILE_NOT_FOUND) error = ERROR_ACCESS_DENIED;  // the folder refused to create it
    }
    if (handle != INVALID_HANDLE_VALUE) return std::unique_ptr<HeldFileLock>(new UnsharedFile(handle));
    if (error == ERROR_SHARING_VIOLATION) return std::unique_ptr<HeldFileLock>();
    if (error != ERROR_ACCESS_DENIED || attempt == 3)
      return Status::failure(describeFailure("open", path, describeWindowsError(error)) + ". " +
                             kUnusableLockFileRemedy);
    Sleep(5);
  }
}

}  // namespace brimwell
#endif

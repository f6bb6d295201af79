// FileSystem on Windows, through the wide (UTF-16) API so that any file
// name works, whatever the ANSI code page. Every path goes to the file the
// game reads for it (platform/virtual_store.h); messages keep the path asked
// for, the one the player knows.
#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/ascii_text.h"
#include "platform/held_file_wait.h"
#include "platform/long_paths.h"
#include "platform/system_error.h"
#include "platform/virtual_store.h"
#include "platform/windows_text.h"

namespace brimwell {
namespace {

Status fail(const char* action, const std::string& path, DWORD error) {
  return Status::failure(describeFailure(action, path, describeWindowsError(error)));
}

// How long a file another program holds is waited for before the operation
// counts as failed: virus scanners and indexers open new files for a moment.
constexpr ULONGLONG kHoldWaitMs = 5000;
constexpr DWORD kHoldPauseMs = 50;

// Whether `error`, met on the file `path`, means that another program holds
// it. Windows says so for a file opened without sharing; for a file that is
// being deleted, mapped or the like it only says "access denied". That
// counts as a hold only for a file that is there and not read-only, in a
// folder that takes new files: otherwise the rights are missing.
bool heldByAnotherProgram(const std::wstring& path, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;
  const std::size_t cut = path.find_last_of(L"\\/");
  const std::wstring probe = (cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1)) +
                             L"brimwell-rights-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// Runs `attempt` (a Windows error code, ERROR_SUCCESS for success) again
// after short pauses while one of `paths` is held, for up to kHoldWaitMs.
// Returns the last error and whether a hold caused it.
struct Attempted {
  DWORD error = ERROR_SUCCESS;
  bool held = false;
};

template <class Attempt>
Attempted waitingOutHolds(std::initializer_list<const std::wstring*> paths, Attempt attempt) {
  const ULONGLONG deadline = GetTickCount64() + kHoldWaitMs;
  for (bool told = false;; told = true) {
    const DWORD error = attempt();
    if (error == ERROR_SUCCESS) return {};
    const std::wstring* heldPath = nullptr;
    for (const std::wstring* path : paths)
      if (!heldPath && heldByAnotherProgram(*path, error)) heldPath = path;
    if (!heldPath || GetTickCount64() >= deadline) return {error, heldPath != nullptr};
    if (!told) tellWaitingForHeldFile(narrow(*heldPath));  // once a wait, before its first pause
    Sleep(kHoldPauseMs);
  }
}

// Whether this process may use paths of MAX_PATH characters and more: its
// manifest asks for them, and Windows 10 and later grant them where long
// paths are switched on. Wine always takes them.
bool longPathsWork() {
  if (GetEnvironmentVariableW(kLongPathsOffForTests, nullptr, 0) > 0) return false;
  static const bool work = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return false;
    if (GetProcAddress(ntdll, "wine_get_version")) return true;
    using Query = BOOLEAN(WINAPI*)();
    auto enabled = reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlAreLongPathsEnabled")));
    return enabled && enabled();
  }();
  return work;
}

// A path too long for this Windows, refused before Windows says only "not found".
Status checkLength(const std::string& path, const std::wstring& wide) {
  if (wide.size() < MAX_PATH || longPathsWork()) return Status::success();
  return Status::failure(path + " is " + std::to_string(wide.size()) +
                         " characters long, and this Windows takes paths of at most " + std::to_string(MAX_PATH - 1) +
                         ". Windows 10 and later take longer ones once long paths are switched on "
                         "(LongPathsEnabled); or move the folder to a shorter path.");
}

Status failHeld(const char* action, const std::string& path, const Attempted& attempted) {
  if (attempted.held) return Status::failure(inUseText(path));
  return fail(action, path, attempted.error);
}

class WindowsFile final : public OpenFile {
 public:
  WindowsFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  Result<std::size_t> read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &got, nullptr)) return fail("read", path_, GetLastError());
    return static_cast<std::size_t>(got);
  }

  Status write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD put = 0;
      if (!WriteFile(handle_, data, static_cast<DWORD>(size), &put, nullptr))
        return fail("write", path_, GetLastError());
      if (put == 0) return fail("write", path_, ERROR_DISK_FULL);
      data += put;
      size -= put;
    }
    return Status::success();
  }

  Status flush() override {
    if (!FlushFileBuffers(handle_)) return fail("write", path_, GetLastError());
    return Status::success();
  }

  Status close() override {
    HANDLE h = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE && !CloseHandle(h)) return fail("write", path_, GetLastError());
    return Status::success();
  }

  Result<std::uint64_t> size() override {
    LARGE_INTEGER n;
    if (!GetFileSizeEx(handle_, &n)) return fail("read", path_, GetLastError());
    return static_cast<std::uint64_t>(n.QuadPart);
  }

  Status truncate(std::uint64_t size) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
      return fail("write", path_, GetLastError());
    return Status::success();
  }

 private:
  HANDLE handle_;
  std::string path_;
};

bool exists(const std::string& path) { return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder's entries; on failure, what failed and the error.
struct FolderListing {
  std::vector<DirEntry> entries;
  const char* failedAction = nullptr;
  DWORD error = ERROR_SUCCESS;
};

FolderListing listFolder(const std::string& dir) {
  FolderListing listing;
  std::vector<DirEntry>& entries = listing.entries;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(widen(dir + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    listing.failedAction = "open the folder";
    listing.error = GetLastError();
    return listing;
  }
  do {
    std::string name = narrow(data.cFileName);
    if (name == "." || name == "..") continue;
    bool isFile = !(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    entries.push_back({std::move(name), isFile});
  } while (FindNextFileW(find, &data));
  DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) {
    listing.failedAction = "read the folder";
    listing.error = error;
  }
  return listing;
}

class WindowsFileSystem final : public FileSystem {
 public:
  explicit WindowsFileSystem(const VirtualStore& store) : store_(store) {}

  Result<PathKind> query(const std::string& path) override {
    const std::wstring wide = widen(inUse(path));
    if (Status s = checkLength(path, wide); !s) return s;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return PathKind::Missing;
      return fail("look at", path, error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::Other;
    return PathKind::File;
  }

  Result<bool> isReadOnly(const std::string& path) override {
    DWORD attributes = GetFileAttributesW(widen(inUse(path)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
      return fail("look at", path, error);
    }
    // Windows ignores the mark on folders (Explorer sets it on customised
    // ones), so only a file's mark counts.
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  Result<std::unique_ptr<OpenFile>> open(const std::string& path, OpenMode mode) override {
    DWORD access = GENERIC_WRITE, share = FILE_SHARE_READ, disposition = CREATE_NEW;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    const char* action = "write";
    switch (mode) {
      case OpenMode::Read:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        action = "read";
        break;
      case OpenMode::CreateNew:
        disposition = CREATE_NEW;  // fails where the name is taken, by a reparse point too
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
        break;
      case OpenMode::Append:
        access = FILE_APPEND_DATA;
        disposition = OPEN_ALWAYS;
        break;
    }
    const std::wstring wide = widen(inUse(path));
    if (Status s = checkLength(path, wide); !s) return s;
    HANDLE h = INVALID_HANDLE_VALUE;
    const Attempted opened = waitingOutHolds({&wide}, [&] {
      h = CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
      return h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    });
    if (h == INVALID_HANDLE_VALUE) return failHeld(action, path, opened);
    return std::unique_ptr<OpenFile>(new WindowsFile(h, path));
  }

  Status replace(const std::string& from, const std::string& to) override {
    const std::wstring wideFrom = widen(inUse(from)), wideTo = widen(inUse(to));
    if (Status s = checkLength(to, wideTo); !s) return s;
    if (Status s = checkLength(from, wideFrom); !s) return s;
    const Attempted moved = waitingOutHolds({&wideTo, &wideFrom}, [&] {
      return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                 ? ERROR_SUCCESS
                 : GetLastError();
    });
    if (moved.error != ERROR_SUCCESS) return failHeld("replace", to, moved);
    return Status::success();
  }

  // MOVEFILE_WRITE_THROUGH has made the move durable already.
  void flushFolder(const std::string&) override {}

  Status remove(const std::string& path) override {
    const std::wstring wide = widen(inUse(path));
    const Attempted removed =
        waitingOutHolds({&wide}, [&] { return DeleteFileW(wide.c_str()) ? ERROR_SUCCESS : GetLastError(); });
    if (removed.error != ERROR_SUCCESS) return failHeld("delete", path, removed);
    return Status::success();
  }

  Status link(const std::string& existing, const std::string& newName) override {
    const std::wstring wideExisting = widen(inUse(existing)), wideNew = widen(inUse(newName));
    if (!CreateHardLinkW(wideNew.c_str(), wideExisting.c_str(), nullptr)) return fail("link", newName, GetLastError());
    return Status::success();
  }

  // Opened for deletion with every kind of sharing: that fails exactly when
  // another program has the file open without letting it be deleted, which
  // is what a replacement needs.
  Status checkReplaceable(const std::string& path) override {
    const std::wstring wide = widen(inUse(path));
    const Attempted probed = waitingOutHolds({&wide}, [&] {
      HANDLE h = CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) return GetLastError();
      CloseHandle(h);
      return static_cast<DWORD>(ERROR_SUCCESS);
    });
    if (probed.error == ERROR_SUCCESS || probed.error == ERROR_FILE_NOT_FOUND || probed.error == ERROR_PATH_NOT_FOUND)
      return Status::success();
    return failHeld("replace", path, probed);
  }

  Result<FreeSpace> freeSpace(const std::string& folder) override {
    const std::wstring wide = widen(inUse(folder));
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr))
      return fail("look at", folder, GetLastError());
    std::wstring volume(MAX_PATH + 1, L'\0');
    if (!GetVolumePathNameW(wide.c_str(), volume.data(), static_cast<DWORD>(volume.size())))
      return fail("look at", folder, GetLastError());
    volume.resize(std::wcslen(volume.c_str()));
    return FreeSpace{narrow(volume), static_cast<std::uint64_t>(available.QuadPart)};
  }

  // The folder as the game sees it: its real entries and this user's
  // VirtualStore copies, the copy standing for a name that has both.
  Result<std::vector<DirEntry>> list(const std::string& dir) override {
    FolderListing real = listFolder(dir);
    std::vector<DirEntry>& entries = real.entries;
    const std::string copies = store_.appliedByWindows ? std::string() : virtualStoreCopyPath(store_, dir);
    const bool hasCopies = !copies.empty() && exists(copies);
    if (!hasCopies && real.failedAction) return fail(real.failedAction, dir, real.error);
    if (!hasCopies) return entries;
    FolderListing copied = listFolder(copies);
    if (copied.failedAction) return fail(copied.failedAction, copies, copied.error);
    for (DirEntry& c : copied.entries) {
      auto same = [&](const DirEntry& e) { return equalsIgnoringAsciiCase(e.name, c.name); };
      std::erase_if(entries, same);
      entries.push_back(std::move(c));
    }
    return entries;
  }

  // Symbolic links and junctions are reparse points; their target is read
  // from the reparse data (the name meant for display where there is one).
  Result<std::string> readLink(const std::string& path) override {
    const std::wstring wide = widen(inUse(path));
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return fail("look at", path, GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::string();
    HANDLE link = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE) return fail("read the link", path, GetLastError());
    std::vector<unsigned char> data(16 * 1024);
    DWORD got = 0;
    BOOL read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                                &got, nullptr);
    DWORD error = GetLastError();
    CloseHandle(link);
    if (!read) return fail("read the link", path, error);

    auto field = [&](std::size_t offset) {
      USHORT v = 0;
      if (offset + sizeof v <= got) std::memcpy(&v, data.data() + offset, sizeof v);
      return static_cast<std::size_t>(v);
    };
    ULONG tag = 0;
    std::memcpy(&tag, data.data(), sizeof tag);
    std::size_t names;  // where the path buffer starts
    if (tag == IO_REPARSE_TAG_SYMLINK)
      names = 20;
    else if (tag == IO_REPARSE_TAG_MOUNT_POINT)
      names = 16;
    else
      return std::string();  // another kind of reparse point: not a link
    auto text = [&](std::size_t offset, std::size_t length) {
      if (names + offset + length > got) return std::wstring();
      return std::wstring(reinterpret_cast<const wchar_t*>(data.data() + names + offset), length / sizeof(wchar_t));
    };
    std::wstring target = text(field(12), field(14));
    if (target.empty()) {
      target = text(field(8), field(10));
      if (target.rfind(L"\\??\\", 0) == 0) target.erase(0, 4);
    }
    if (target.empty()) return fail("read the link", path, ERROR_INVALID_REPARSE_DATA);
    return narrow(target);
  }

  Result<std::string> identity(const std::string& path) override {
    HANDLE handle = CreateFileW(widen(inUse(path)).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail("look at", path, GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL got = GetFileInformationByHandle(handle, &info);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!got) return fail("look at", path, error);
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
  }

  Result<std::string> absolutePath(const std::string& path) override {
    const std::wstring wide = widen(path.empty() ? std::string(".") : path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
      DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
      if (length == 0) return fail("find", path, GetLastError());
      if (length < full.size()) {
        full.resize(length);
        return narrow(full);
      }
      full.resize(length);
    }
  }

 private:
  std::string inUse(const std::string& path) const { return fileInUse(store_, path, exists); }

  const VirtualStore& store_;
};

}  // namespace

FileSystem& platformFileSystem() {
  static WindowsFileSystem fs(systemVirtualStore());
  return fs;
}

}  // namespace brimwell
#endif

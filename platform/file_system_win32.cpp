// FileSystem on Windows, through the wide (UTF-16) API so that any file
// name works, whatever the ANSI code page. Every path goes to the file the
// game reads for it (platform/virtual_store.h); messages keep the path asked
// for, the one the player knows.
#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/ascii_text.h"
#include "platform/system_error.h"
#include "platform/virtual_store.h"
#include "platform/windows_text.h"

namespace brimwell {
namespace {

Status fail(const char* action, const std::string& path, DWORD error) {
  return Status::failure(describeFailure(action, path, describeWindowsError(error)));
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
    DWORD attributes = GetFileAttributesW(widen(inUse(path)).c_str());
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
    DWORD access = GENERIC_WRITE, share = FILE_SHARE_READ, disposition = CREATE_ALWAYS;
    const char* action = "write";
    switch (mode) {
      case OpenMode::Read:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        action = "read";
        break;
      case OpenMode::Truncate:
        break;
      case OpenMode::Append:
        access = FILE_APPEND_DATA;
        disposition = OPEN_ALWAYS;
        break;
    }
    HANDLE h =
        CreateFileW(widen(inUse(path)).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(action, path, GetLastError());
    return std::unique_ptr<OpenFile>(new WindowsFile(h, path));
  }

  Status replace(const std::string& from, const std::string& to) override {
    if (!MoveFileExW(widen(inUse(from)).c_str(), widen(inUse(to)).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return fail("replace", to, GetLastError());
    return Status::success();
  }

  // MOVEFILE_WRITE_THROUGH has made the move durable already.
  void flushFolder(const std::string&) override {}

  Status remove(const std::string& path) override {
    if (!DeleteFileW(widen(inUse(path)).c_str())) return fail("delete", path, GetLastError());
    return Status::success();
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

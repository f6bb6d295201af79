// FileSystem on POSIX systems (the native Linux build).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fileio/file_system.h"
#include "platform/system_error.h"

namespace brimwell {
namespace {

Status fail(const char* action, const std::string& path, int error) {
  return Status::failure(describeFailure(action, path, describeErrno(error)));
}

// A file that is written whole and then flushed hands its data to the disk
// while it is written, a piece at a time, so that the flush only has the
// last piece left to wait for.
constexpr std::uint64_t kWritebackPiece = 1 << 20;

class PosixFile final : public OpenFile {
 public:
  PosixFile(int fd, std::string path, bool earlyWriteback)
      : fd_(fd), path_(std::move(path)), earlyWriteback_(earlyWriteback) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Result<std::size_t> read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return fail("read", path_, errno);
    }
  }

  Status write(const char* data, std::size_t size) override {
    // Piece by piece when it is to be flushed: a large write handed over
    // only at its end would leave the disk idle while it is copied.
    const std::size_t most = earlyWriteback_ ? static_cast<std::size_t>(kWritebackPiece) : size;
    while (size > 0) {
      ssize_t put = ::write(fd_, data, std::min(size, most));
      if (put < 0) {
        if (errno == EINTR) continue;
        return fail("write", path_, errno);
      }
      data += put;
      size -= static_cast<std::size_t>(put);
      written_ += static_cast<std::uint64_t>(put);
      startWriteback();
    }
    return Status::success();
  }

  Status flush() override {
    if (::fsync(fd_) != 0) return fail("write", path_, errno);
    return Status::success();
  }

  Status close() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) return fail("write", path_, errno);
    return Status::success();
  }

  Result<std::uint64_t> size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return fail("read", path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  Status truncate(std::uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return fail("write", path_, errno);
    return Status::success();
  }

 private:
  // Only a hint: errors, if any, are reported by flush().
  void startWriteback() {
#ifdef SYNC_FILE_RANGE_WRITE
    if (!earlyWriteback_ || written_ - handedOver_ < kWritebackPiece) return;
    ::sync_file_range(fd_, static_cast<off_t>(handedOver_), static_cast<off_t>(written_ - handedOver_),
                      SYNC_FILE_RANGE_WRITE);
    handedOver_ = written_;
#endif
  }

  int fd_;
  std::string path_;
  bool earlyWriteback_;
  std::uint64_t written_ = 0;     // bytes written through this handle
  std::uint64_t handedOver_ = 0;  // of those, bytes already handed to the disk
};

class PosixFileSystem final : public FileSystem {
 public:
  Result<PathKind> query(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return PathKind::Missing;
      return fail("look at", path, errno);
    }
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return PathKind::Other;
  }

  Result<bool> isReadOnly(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return false;
      return fail("look at", path, errno);
    }
    return (st.st_mode & 0222) == 0;
  }

  Result<std::unique_ptr<OpenFile>> open(const std::string& path, OpenMode mode) override {
    int flags = O_CLOEXEC;
    const char* action = "open";
    switch (mode) {
      case OpenMode::Read:
        flags |= O_RDONLY;
        break;
      case OpenMode::CreateNew:
        // O_EXCL also refuses a link at the name, dangling or not.
        flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
        action = "write";
        break;
      case OpenMode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        action = "write";
        break;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return fail(action, path, errno);
    if (mode == OpenMode::Read) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail("read", path, EISDIR);
      }
    }
    // CreateNew is how files that are written whole and then flushed are opened.
    return std::unique_ptr<OpenFile>(new PosixFile(fd, path, mode == OpenMode::CreateNew));
  }

  Status replace(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail("replace", to, errno);
    return Status::success();
  }

  // A rename is durable only once the folder that holds it is synced.
  void flushFolder(const std::string& folder) override {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }

  Status remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return fail("delete", path, errno);
    return Status::success();
  }

  Result<std::vector<DirEntry>> list(const std::string& dir) override {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return fail("open the folder", dir, errno);
    std::vector<DirEntry> entries;
    while (struct dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      bool isFile = ::stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
      entries.push_back({std::move(name), isFile});
    }
    ::closedir(d);
    return entries;
  }

  Result<std::string> readLink(const std::string& path) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return fail("look at", path, errno);
    if (!S_ISLNK(st.st_mode)) return std::string();
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    for (;;) {
      ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) return fail("read the link", path, errno);
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        return target;
      }
      if (target.size() > (1u << 16)) return fail("read the link", path, ENAMETOOLONG);
      target.resize(target.size() * 2);  // the link changed meanwhile
    }
  }

  Result<std::string> identity(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail("look at", path, errno);
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }

  Result<std::string> absolutePath(const std::string& path) override {
    if (path.starts_with("/")) return path;
    std::string folder(256, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
      if (errno != ERANGE || folder.size() > (1u << 16)) return fail("find", "the current folder", errno);
      folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    if (path.empty() || path == ".") return folder;
    return (folder == "/" ? "" : folder) + "/" + path;
  }

  Status link(const std::string& existing, const std::string& newName) override {
    if (::link(existing.c_str(), newName.c_str()) != 0) return fail("link", newName, errno);
    return Status::success();
  }

  // No program can hold a file against a rename here: nothing to check.

  Result<FreeSpace> freeSpace(const std::string& folder) override {
    struct statvfs vfs;
    struct stat st;
    if (::statvfs(folder.c_str(), &vfs) != 0 || ::stat(folder.c_str(), &st) != 0) return fail("look at", folder, errno);
    return FreeSpace{std::to_string(st.st_dev), static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize};
  }
};

}  // namespace

FileSystem& platformFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace brimwell

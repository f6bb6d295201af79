// The file lock with flock: the kernel drops it when the holder's last
// descriptor closes, also when the holder is killed.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_lock.h"
#include "platform/system_error.h"

namespace brimwell {
namespace {

class FlockedFile final : public HeldFileLock {
 public:
  FlockedFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // Removed while still locked, so that nobody locks the old file afterwards
  // believing it is the current one (see tryLockFile).
  ~FlockedFile() override {
    ::unlink(path_.c_str());
    ::close(fd_);
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<HeldFileLock>> tryLockFile(const std::string& path) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file left by a run under another account, or made read-only:
    // flock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      return Status::failure(describeFailure("open", path, describeErrno(error)) + ". " + kUnusableLockFileRemedy);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return std::unique_ptr<HeldFileLock>();
      return Status::failure(describeFailure("lock", path, describeErrno(error)) + ". " + kUnusableLockFileRemedy);
    }
    // A holder that finished may have removed the file between our open and
    // our lock: then the lock is on a file nobody else will see. Try again.
    struct stat locked {
    }, current{};
    if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &current) == 0 && locked.st_dev == current.st_dev &&
        locked.st_ino == current.st_ino)
      return std::unique_ptr<HeldFileLock>(new FlockedFile(fd, path));
    ::close(fd);
  }
}

}  // namespace brimwell
#endif

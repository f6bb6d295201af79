/*
 * Process helpers for POSIX: the current id, whether an id is alive, detached program starts and
 * PATH lookup. startProgram builds argv and the environment before forking. It then forks a child
 * that forks again and exits, so the program runs as a grandchild in its own session. A failure
 * before exec comes back as a StartFailure through a close-on-exec pipe, which the parent reads
 * after reaping the child.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fileio/processes.h"
#include "platform/program_start.h"
#include "platform/system_error.h"

extern char** environ;

namespace brimwell {

unsigned long currentProcessId() { return static_cast<unsigned long>(::getpid()); }

bool processIsRunning(unsigned long id) {
  const pid_t pid = static_cast<pid_t>(id);
  // Ids that don't fit pid_t, or are 0 or negative, which kill would treat as process groups,
  // count as not running.
  if (pid <= 0 || static_cast<unsigned long>(pid) != id) return false;
  // Signal 0 only checks: success, or any error but ESRCH (such as EPERM for another user's
  // process), means the process exists.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

namespace {

// The child reports a failure before exec as one letter and errno through a
// pipe that exec closes; nothing read means the program runs.
struct StartFailure {
  char step;
  int error;
};

// Drops each inherited entry whose name `added` sets again, then appends the added pairs; PATH=/x
// with {PATH,/y} ends with PATH=/y.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::string> result;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [key, value] : added) replaced = replaced || key == name;
    if (!replaced) result.push_back(entry);
  }
  for (const auto& [key, value] : added) result.push_back(key + "=" + value);
  return result;
}

// The pointers point into `texts`, which must outlive them and not change size; a final null ends
// the list for exec.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Uses only write and _exit, which are fine in the forked child; errno is taken first, before
// anything can change it.
[[noreturn]] void reportAndExit(int pipe, char step) {
  const StartFailure failure{step, errno};
  [[maybe_unused]] ssize_t written = ::write(pipe, &failure, sizeof failure);
  ::_exit(127);
}

}  // namespace

Status startProgram(const ProgramStart& start) {
  // Everything the child needs is made before fork: after it, only calls
  // that are safe in a copy of a process with threads.
  std::vector<std::string> argumentTexts{start.program};
  argumentTexts.insert(argumentTexts.end(), start.arguments.begin(), start.arguments.end());
  std::vector<std::string> environmentTexts = environmentWith(start.environment);
  std::vector<char*> argv = pointersTo(argumentTexts);
  std::vector<char*> envp = pointersTo(environmentTexts);

  int report[2];
  // A successful execve closes the write end, so the parent reads end of file.
  if (::pipe2(report, O_CLOEXEC) != 0)
    return Status::failure("Can't start " + start.program + ": " + describeErrno(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return Status::failure("Can't start " + start.program + ": " + describeErrno(error));
  }
  if (child == 0) {
    // The program runs in a grandchild of its own session, so that nothing
    // waits for it and closing this terminal does not end it.
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) reportAndExit(report[1], 'f');
    // The first child exits at once, so the parent's wait ends quickly and nothing is left for
    // this process to reap.
    if (grandchild > 0) ::_exit(0);
    ::setsid();
    if (::chdir(start.folder.c_str()) != 0) reportAndExit(report[1], 'd');
    ::execve(argv[0], argv.data(), envp.data());
    reportAndExit(report[1], 'x');
  }
  ::close(report[1]);
  int status = 0;
  // Retries when a signal interrupts; the read below then waits until the grandchild execs or
  // exits.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  StartFailure failure{};
  ssize_t got;
  while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // Anything but a whole record, including 0 at end of file, means exec went through.
  if (got != static_cast<ssize_t>(sizeof failure)) return Status::success();
  // Only 'd', the chdir step, names the folder; 'f' and 'x' share the plain message.
  if (failure.step == 'd')
    return Status::failure("Can't start " + start.program + " in " + start.folder + ": " +
                           describeErrno(failure.error));
  return Status::failure("Can't start " + start.program + ": " + describeErrno(failure.error));
}

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // A name with a slash is never searched for, and an unset PATH or empty name finds nothing.
  if (!path || name.empty() || name.find('/') != std::string::npos) return {};
  std::string folders(path);
  // `at <= size` lets a trailing colon give one last empty entry; empty entries mean the current
  // folder, so "/bin::" tries /bin, then . twice.
  for (std::size_t at = 0; at <= folders.size();) {
    std::size_t end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > at ? folders.substr(at, end - at) : ".";
    const std::string candidate = folder + "/" + name;
    struct stat info {};
    // The first regular file this user may execute wins.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    at = end + 1;
  }
  return {};
}

}  // namespace brimwell

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "fileio/processes.h"

namespace brimwell {

unsigned long currentProcessId() { return static_cast<unsigned long>(::getpid()); }

bool processIsRunning(unsigned long id) {
  const pid_t pid = static_cast<pid_t>(id);
  if (pid <= 0 || static_cast<unsigned long>(pid) != id) return false;
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace brimwell

/*
 * Finds the running program's folder on POSIX systems from the /proc/self/exe link, falling back
 * to "." when it can't be read.
 */
#ifndef _WIN32
#include <unistd.h>

#include <climits>

#include "platform/app_folder.h"

namespace brimwell {

std::string executableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t cut = path.find_last_of('/');
  // "/usr/bin/x" gives "/usr/bin", "/x" gives "", and a name without a slash gives ".".
  return cut == std::string::npos || cut == 0 ? std::string(cut == 0 ? "" : ".") : path.substr(0, cut);
}

}  // namespace brimwell
#endif

/*
 * Tells whether standard output or standard error is attached to a terminal.
 */
#ifndef _WIN32
#include <unistd.h>

#include "platform/console.h"

namespace brimwell {

bool isTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace brimwell
#endif

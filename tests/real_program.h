#pragma once
// The real brimwell-cli of this build, started as a child process with its
// output thrown away (POSIX only: the crash and concurrency tests).
#ifndef _WIN32
#include <sys/types.h>

#include <string>
#include <vector>

#include "gamefiles/locations.h"

namespace brimwell::test {

// "--app-dir A --game-dir G install HAT..."
std::vector<std::string> installArgs(const Locations& where, const std::vector<std::string>& hats);

// Starts brimwell-cli with `args`; the caller waits for it.
pid_t startRealCli(const std::vector<std::string>& args);

}  // namespace brimwell::test
#endif

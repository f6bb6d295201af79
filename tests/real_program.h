#pragma once
// The real brimwell-cli of this build, started as a child process (POSIX
// only: the crash and concurrency tests).
#ifndef _WIN32
#include <sys/types.h>

#include <string>
#include <vector>

#include "game/locations.h"

namespace brimwell::test {

// "--app-dir A --game-dir G install HAT..."
std::vector<std::string> installArgs(const Locations& where, const std::vector<std::string>& hats);

// Starts brimwell-cli with `args`; the caller waits for it. Its output and
// errors go to `output` (a file), or nowhere when that is empty.
pid_t startRealCli(const std::vector<std::string>& args, const std::string& output = "");

// Waits for a child; its exit status, or -1 when it did not exit.
int exitStatusOf(pid_t child);

// brimwell-cli started and stopped (traced) as it is about to rename its
// first file into place: whatever it checks and locks before its first
// write is done, and none of its writes is in place yet.
class HeldCli {
 public:
  HeldCli(const std::vector<std::string>& args, const std::string& output);
  ~HeldCli();
  HeldCli(const HeldCli&) = delete;
  HeldCli& operator=(const HeldCli&) = delete;
  // Whether it stopped there (false: it ended or could not be traced).
  bool held() const { return held_; }
  // Lets it go on; its exit status.
  int finish();

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace brimwell::test
#endif

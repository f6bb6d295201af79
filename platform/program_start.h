#pragma once
// Starting a program without waiting for it ("Start Worms 4 Mayhem"), and
// finding one on the PATH. Answered by platform/process_*.cpp for each
// system, beside fileio/processes.h.

#include <string>
#include <utility>
#include <vector>

#include "fileio/status.h"

namespace brimwell {

struct ProgramStart {
  std::string program;                 // the program's file, a full path
  std::vector<std::string> arguments;  // after the program's own name
  std::string folder;                  // its working folder
  // Set for the program on top of this process's environment.
  std::vector<std::pair<std::string, std::string>> environment;
};

// Starts the program and returns without waiting for it. No shell is
// involved: each argument reaches the program as it is, whatever it holds.
// Fails, saying why, when the program could not be started.
Status startProgram(const ProgramStart& start);

// The full path of the program `name` in one of the folders of PATH; empty
// when there is none.
std::string findOnPath(const std::string& name);

}  // namespace brimwell

#pragma once
// Runs the command line in this process, as brimwell-cli's main would, and
// keeps what it printed.

#include <string>
#include <vector>

#include "cli/cli.h"
#include "fileio/file_system.h"

namespace brimwell::test {

struct CliRun {
  int status;
  std::string out, err;
};

CliRun cli(const std::vector<std::string>& args, const std::string& defaultAppDir = "", bool errIsTerminal = false,
           FileSystem& fs = platformFileSystem(), const GameSearch& search = {});

}  // namespace brimwell::test

/*
 * Runs runCli with its output and error streams captured in strings and returns the exit status
 * with both texts, so tests check the command line without a separate process.
 */
#include "tests/cli_runner.h"

#include <sstream>

namespace brimwell::test {

CliRun cli(const std::vector<std::string>& args, const std::string& defaultAppDir, bool errIsTerminal, FileSystem& fs,
           const GameSearch& search) {
  std::ostringstream out, err;
  CliEnvironment env{fs, defaultAppDir, search, out, err, errIsTerminal};
  int status = runCli(args, env);
  return {status, out.str(), err.str()};
}

}  // namespace brimwell::test

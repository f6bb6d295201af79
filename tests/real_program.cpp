#ifndef _WIN32
#include "tests/real_program.h"

#include <fcntl.h>
#include <unistd.h>

namespace brimwell::test {

std::vector<std::string> installArgs(const Locations& where, const std::vector<std::string>& hats) {
  std::vector<std::string> args = {"--app-dir", where.appDir, "--game-dir", where.gameDir, "install"};
  args.insert(args.end(), hats.begin(), hats.end());
  return args;
}

pid_t startRealCli(const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child == 0) {
    std::string cli = BRIMWELL_CLI_PATH;
    std::vector<std::string> all = args;
    std::vector<char*> argv = {cli.data()};
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execv(cli.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

}  // namespace brimwell::test
#endif

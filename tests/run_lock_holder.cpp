// run_lock_holder APP_DIR GAME_DIR: takes the run lock through the same core
// function as an install run, says "held" (or "busy") on its output and
// holds the lock until its input is closed. For the window tests, which need
// another process that holds the lock for as long as they say.
#include <cstdio>
#include <iostream>
#include <string>

#include "fileio/file_system.h"
#include "jobs/run_lock.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: run_lock_holder APP_DIR GAME_DIR\n");
    return 2;
  }
  auto lock = brimwell::lockRun(brimwell::platformFileSystem(), brimwell::Locations{argv[1], argv[2]});
  std::printf("%s\n", lock ? "held"
                      : lock.message() == brimwell::kRunBusyText || lock.message() == brimwell::kAppFolderBusyText
                          ? "busy"
                          : lock.message().c_str());
  std::fflush(stdout);
  if (!lock) return 1;
  std::string rest;
  while (std::getline(std::cin, rest)) {
  }
  return 0;
}

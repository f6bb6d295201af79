#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "fileio/file_system.h"
#include "lookup/app_data_folder.h"
#include "platform/app_folder.h"
#include "platform/console.h"
#include "lookup/game_registry.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/windows_text.h"
#endif

int main(int argc, char** argv) {
  std::setlocale(LC_TIME, "");  // the log's date and time in the user's formats
  std::vector<std::string> args;
#ifdef _WIN32
  // File names may lie outside the ANSI code page: take the wide command line.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide && i < count; ++i) args.push_back(brimwell::narrow(wide[i]));
  if (wide) LocalFree(wide);
  SetConsoleOutputCP(CP_UTF8);
  (void)argc;
  (void)argv;
#else
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
#endif
  brimwell::GameSearch search{&brimwell::platformRegistry(), {}, {}};
#ifndef _WIN32
  // Off Windows the game lives in a Wine prefix: the ones of this user.
  auto variable = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  search.home = variable("HOME");
  search.winePrefix = variable("WINEPREFIX");
  const std::string programFolder = brimwell::executableFolder();
  std::string appFolder =
      brimwell::defaultAppFolder(brimwell::platformFileSystem(), programFolder, variable("XDG_DATA_HOME"), search.home);
#else
  const std::string appFolder = brimwell::executableFolder();
#endif
  brimwell::CliEnvironment env{brimwell::platformFileSystem(),
                               appFolder,
                               search,
                               std::cout,
                               std::cerr,
                               brimwell::isTerminal(brimwell::StandardStream::Error)};
#ifndef _WIN32
  env.gameFilesInAnyCase = true;
  if (appFolder != programFolder)
    env.makeDefaultAppDir = [](const std::string& folder) {
      // The first use makes the empty catalogue that import fills.
      std::error_code ignored;
      std::filesystem::create_directories(folder + "/custom_hats", ignored);
    };
#endif
  return brimwell::runCli(args, env);
}

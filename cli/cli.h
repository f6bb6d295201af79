#pragma once
// brimwell-cli: the install run from the command line, for scripts and for
// players whose game lives in a Wine prefix.

#include <ostream>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "platform/app_folder.h"
#include "platform/console.h"
#include "selection/catalogue.h"

namespace brimwell {

struct CliEnvironment {
  FileSystem& fs;
  std::string defaultAppDir;             // the executable's folder
  GameFolderLookup (*lookUpGame)();      // the registry lookup on Windows
  std::ostream& out;                     // results: what a script reads
  std::ostream& err;                     // messages, progress and errors
  bool errIsTerminal = false;            // progress may redraw its line
  SameFileName sameFileName = &brimwell::sameFileName;
};

// Exit status: 0 success, 1 refusal or failure, 2 usage error.
int runCli(const std::vector<std::string>& args, const CliEnvironment& env);

}  // namespace brimwell

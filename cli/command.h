#pragma once
// One command of brimwell-cli. A new command is a function of the shape of
// Command::run and one row in the table in cli.cpp; the parser, the usage
// text and the game folder lookup come from that row.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "lookup/game_folder_lookup.h"
#include "game/locations.h"

namespace brimwell {

struct CommandContext {
  const CliEnvironment& env;
  Locations where;                     // gameDir is set when the command needs the game
  std::vector<std::string> arguments;  // what followed the command, options taken out
  bool quiet = false;                  // --quiet: nothing on stderr but errors
  bool replace = false;                // --replace (import): replace catalogue files with other bytes
  // placement's --position X,Y,Z and the like, in the order given (key without "--").
  std::vector<std::pair<std::string, std::string>> placementSettings;
  GameFolder game;                     // the game's folder and where it came from, when the command needs it

  // The data a command is asked for (list's catalogue): always printed.
  std::ostream& out() const { return env.out; }
  // A line that reports what a command did, on stdout; --quiet hides it.
  void result(std::string_view line) const {
    if (!quiet) env.out << line << "\n";
  }
  // An error, always shown; returns the exit status of a refusal or failure.
  int fail(std::string_view message) const {
    env.err << "brimwell-cli: " << message << "\n";
    return 1;
  }
  // A message for the player that is not a result; --quiet hides it.
  void note(std::string_view message) const {
    if (!quiet) env.err << message << "\n";
  }
};

enum class Arguments { None, Files, Paths, OneFile };
enum class NeedsGame { No, Yes };

struct Command {
  std::string_view name;
  Arguments arguments;
  NeedsGame game;
  std::string_view synopsis;  // e.g. "install FILE..."
  std::string_view help;      // one or more lines, separated by '\n'
  int (*run)(const CommandContext&);
};

}  // namespace brimwell

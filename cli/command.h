#pragma once
// One command of brimwell-cli. A command is one file in cli/commands/ that
// defines its row (a `Command`: name, arguments, help, its own options and
// the function that runs it) and one line in the list in cli/commands.cpp.
// The parser, the general usage, `COMMAND --help` and the game folder lookup
// all come from that row, so an option is added in one place.

#include <ostream>
#include <span>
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
  // The command's own options in the order given: the name without "--" and
  // the value ("" for a switch), e.g. {"replace", ""} or {"scale", "1,1,1"}.
  std::vector<std::pair<std::string, std::string>> options;
  GameFolder game;  // the game's folder and where it came from, when the command needs it

  // Whether the switch `name` (without "--") was given.
  bool given(std::string_view name) const {
    for (const auto& option : options)
      if (option.first == name) return true;
    return false;
  }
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

// OutAndFiles: a file to write, then at least one catalogue file.
enum class Arguments { None, Files, Paths, OneFile, OutAndFiles };
// Yes: the game's folder is found first and a folder without the game is
// refused; FolderOnly: found, but the command runs even when it does not
// hold the game (where shows such a folder and says so itself).
enum class NeedsGame { No, Yes, FolderOnly };

// An option: "--replace" (a switch) or "--scale X,Y,Z" (with a value, given
// as the next argument or after "=").
struct Option {
  std::string_view name;   // with its dashes: "--replace"
  std::string_view value;  // what the help calls its value ("X,Y,Z"); empty for a switch
  std::string_view help;   // one or more lines, separated by '\n'
};

struct Command {
  std::string_view name;
  Arguments arguments;
  NeedsGame game;
  std::string_view synopsis;        // e.g. "install FILE..."
  std::string_view help;            // one or more lines, separated by '\n'
  std::span<const Option> options;  // its own options; the global ones are for every command
  int (*run)(const CommandContext&);
};

// Every command, in the order the general usage lists them.
std::span<const Command* const> allCommands();

}  // namespace brimwell

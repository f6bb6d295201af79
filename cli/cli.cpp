// brimwell-cli's global options, the option parser and the usage texts,
// made from the rows of the commands (cli/commands/), and the run of one
// command with its app folder and game.
#include "cli/cli.h"

#include <algorithm>
#include <optional>

#include "cli/command.h"
#include "cli/game_folder.h"
#include "fileio/letter_case_file_system.h"
#include "jobs/run_lock.h"
#include "jobs/unexpected_error.h"
#include "lookup/game_start.h"
#include "platform/running_programs.h"

namespace brimwell {
namespace {

// The options every command takes; runCli reads them itself.
constexpr Option kGlobalOptions[] = {
    {"--app-dir", "DIR",
     "the folder with custom_hats, backup.cfg, settings.ini and\n"
     "log.txt (default: the folder of this program; off\n"
     "Windows, when no custom_hats lies beside the program,\n"
     "$XDG_DATA_HOME/brimwell, or ~/.local/share/brimwell\n"
     "when XDG_DATA_HOME is not set)"},
    {"--game-dir", "DIR",
     "the game's folder, the one that holds data\\Tweak\n"
     "(default: found as described below); off Windows its\n"
     "files and folders are found in any letter case, as\n"
     "Wine finds them for the game"},
    {"--quiet", "",
     "print nothing but errors and the data a command is asked\n"
     "for (list, installed, where and placement still print it)"},
    {"--help", "", "show this text; after a command, that command's usage"},
    {"--version", "", "print the program's name and version"},
};

// The one-letter forms of global switches.
std::string_view shortForm(std::string_view option) {
  return option == "--quiet" ? "-q" : option == "--help" ? "-h" : "";
}

constexpr const char* kOptionsIntro =
    "Options (before or after the command; \"--\" ends them, so a file name may\n"
    "start with \"-\"; a value may also follow \"=\", as in --app-dir=DIR):\n";

constexpr const char* kGameSearchHelp =
    "Without --game-dir the first of these that holds the game is used:\n"
    "  1. the folder chosen in the Game menu of Brimwell's window (kept in\n"
    "     settings.ini in the --app-dir folder);\n"
    "  2. the --app-dir folder and its parents (Brimwell unpacked inside the\n"
    "     game's folder);\n"
    "  3. on Windows, the registry keys HKLM\\SOFTWARE\\CODEMASTERS\\Worms 4 Mayhem\n"
    "     and HKLM\\SOFTWARE\\Team17 Software Ltd\\Worms 4 Mayhem (InstallDir);\n"
    "  4. elsewhere, the game those keys name inside a Wine prefix: $WINEPREFIX,\n"
    "     ~/.wine, Steam's Proton prefixes, Lutris (~/Games/*) and Bottles.\n"
    "     Two or more games found there: say which with --game-dir.\n"
    "To choose the game, pick its folder in the window's Game menu, or give\n"
    "--game-dir DIR; \"brimwell-cli where\" shows which folder is used and why.\n"
    "\n"
    "Results go to standard output; progress and errors to standard error.\n"
    "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n";

constexpr const char* kVersion = "Brimwell 1.0 Beta\n";

// `left`, padded to `column`, before the first line of `help`; the other
// lines of `help` start at `column`. A `left` too wide for the column stands
// on a line of its own.
std::string helpLines(std::string left, std::string_view help, std::size_t column) {
  std::string text;
  if (left.size() + 1 > column) {
    text = left + "\n";
    left.clear();
  }
  left.resize(column, ' ');
  for (std::size_t cut; (cut = help.find('\n')) != std::string_view::npos; help.remove_prefix(cut + 1)) {
    text += left + std::string(help.substr(0, cut)) + "\n";
    left.assign(column, ' ');
  }
  return text + left + std::string(help) + "\n";
}

// One line (or more) per option: "  -q, --quiet       print nothing...".
std::string optionsHelp(std::span<const Option> options) {
  auto left = [](const Option& o) {
    std::string shortName(shortForm(o.name));
    return "  " + (shortName.empty() ? "" : shortName + ", ") + std::string(o.name) +
           (o.value.empty() ? "" : " " + std::string(o.value));
  };
  std::size_t column = 20;
  for (const Option& o : options) column = std::max(column, left(o).size() + 2);
  column = std::min<std::size_t>(column, 30);
  std::string text;
  for (const Option& o : options) text += helpLines(left(o), o.help, column);
  return text;
}

// "install --help": the command's own line, its options, and where the
// other options are told.
std::string commandUsage(const Command& c) {
  std::string text = "Usage: brimwell-cli [OPTIONS] " + std::string(c.synopsis) + "\n\n";
  std::string help(c.help);
  if (!help.empty() && help[0] >= 'a' && help[0] <= 'z') help[0] = static_cast<char>(help[0] - 'a' + 'A');
  text += help + ".\n\n";
  if (!c.options.empty()) text += "Options of " + std::string(c.name) + ":\n" + optionsHelp(c.options) + "\n";
  if (c.game != NeedsGame::No)
    text += "The game is the one --game-dir DIR names, or the one found\nas \"brimwell-cli --help\" describes.\n";
  return text + (c.options.empty() ? "Options" : "Other options") + ": see \"brimwell-cli --help\".\n";
}

std::string usage() {
  std::string text =
      "Usage: brimwell-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
      "\n"
      "Adds up to 17 hats from the catalogue to Worms 4 Mayhem's hat menu.\n"
      "\n"
      "Commands:\n";
  for (const Command* c : allCommands()) text += helpLines("  " + std::string(c->synopsis), c->help, 20);
  text += std::string("\n") + kOptionsIntro + optionsHelp(kGlobalOptions);
  for (const Command* c : allCommands())
    if (!c->options.empty()) text += "\nOptions of " + std::string(c->name) + ":\n" + optionsHelp(c->options);
  return text + "\n" + kGameSearchHelp;
}

const Command* findCommand(std::string_view name) {
  for (const Command* c : allCommands())
    if (c->name == name) return c;
  return nullptr;
}

// A global option by its name or one-letter form.
const Option* findGlobalOption(std::string_view name) {
  for (const Option& o : kGlobalOptions)
    if (o.name == name || (!shortForm(o.name).empty() && shortForm(o.name) == name)) return &o;
  return nullptr;
}

// A command's option, by its name: the first command that declares it (a
// name means the same, switch or value, for every command that has it).
const Option* findCommandOption(std::string_view name) {
  for (const Command* c : allCommands())
    for (const Option& o : c->options)
      if (o.name == name) return &o;
  return nullptr;
}

bool hasOption(const Command& c, std::string_view name) {
  return std::any_of(c.options.begin(), c.options.end(), [&](const Option& o) { return o.name == name; });
}

// "import", "import and pack", "import, pack and preview": the commands
// that take the option.
std::string commandsWith(std::string_view option) {
  std::vector<std::string_view> names;
  for (const Command* c : allCommands())
    if (hasOption(*c, option)) names.push_back(c->name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
  return text;
}

struct Options {
  std::optional<std::string> appDir;
  std::optional<std::string> gameDir;
  bool quiet = false;
  bool help = false;
  bool version = false;
  // The command's own options, in the order given, without the "--".
  std::vector<std::pair<std::string, std::string>> commandOptions;
  const Command* command = nullptr;
  std::vector<std::string> arguments;
};

// cmd.exe passes "C:\Games\W4M\" on as C:\Games\W4M" (to it, \" is a
// quote). No Windows file name holds a quote, so there the quote can only be
// the backslash the player typed; elsewhere a name may end in one.
bool isCmdTrailingQuote(const std::string& value) {
#ifdef _WIN32
  return value.size() > 1 && value.back() == '"';
#else
  (void)value;
  return false;
#endif
}

// Options may come anywhere; "--" ends them. A usage error is reported on
// err and gives no options.
std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err) {
  Options o;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      // "--app-dir DIR" or "--app-dir=DIR"
      std::string name = a.substr(0, a.find('='));
      std::optional<std::string> attached;
      if (name.size() < a.size()) attached = a.substr(name.size() + 1);
      const Option* global = findGlobalOption(name);
      const Option* option = global ? global : findCommandOption(name);
      // A switch takes no value: "--quiet=1" is no option of ours.
      if (!option || (option->value.empty() && attached)) {
        err << "brimwell-cli: unknown option \"" << a << "\"\n";
        return std::nullopt;
      }
      std::string value;
      if (!option->value.empty()) {
        if (!attached && i + 1 >= args.size()) {
          err << "brimwell-cli: " << name << " needs " << (option->value == "DIR" ? "a folder" : "a value") << "\n";
          return std::nullopt;
        }
        value = attached ? *attached : args[++i];
      }
      if (!global) {
        o.commandOptions.emplace_back(option->name.substr(2), std::move(value));
      } else if (option->name == "--app-dir" || option->name == "--game-dir") {
        // An empty folder would count from the root of the disk.
        if (value.empty()) {
          err << "brimwell-cli: " << name << " needs a folder\n";
          return std::nullopt;
        }
        if (isCmdTrailingQuote(value)) value.back() = '\\';
        (option->name == "--app-dir" ? o.appDir : o.gameDir) = std::move(value);
      } else {
        (option->name == "--quiet" ? o.quiet : option->name == "--help" ? o.help : o.version) = true;
      }
    } else if (!o.command) {
      o.command = findCommand(a);
      if (!o.command) {
        err << "brimwell-cli: unknown command \"" << a << "\"\n";
        return std::nullopt;
      }
    } else {
      o.arguments.push_back(a);
    }
  }
  if (o.help || o.version) return o;
  if (!o.command) {
    err << "brimwell-cli: no command given\n";
    return std::nullopt;
  }
  if (o.command->arguments == Arguments::None && !o.arguments.empty()) {
    err << "brimwell-cli: \"" << o.command->name << "\" takes no arguments\n";
    return std::nullopt;
  }
  if (o.command->arguments == Arguments::Files && o.arguments.empty()) {
    err << "brimwell-cli: " << o.command->name << " needs at least one catalogue file\n";
    return std::nullopt;
  }
  if (o.command->arguments == Arguments::Paths && o.arguments.empty()) {
    err << "brimwell-cli: " << o.command->name << " needs at least one file or folder\n";
    return std::nullopt;
  }
  if (o.command->arguments == Arguments::OutAndFiles && o.arguments.size() < 2) {
    err << "brimwell-cli: " << o.command->name << " needs the file to write and at least one catalogue file\n"
        << "Usage: brimwell-cli [OPTIONS] " << o.command->synopsis << "\n";
    return std::nullopt;
  }
  if (o.command->arguments == Arguments::OneFile && o.arguments.size() != 1) {
    err << "brimwell-cli: " << o.command->name << " needs one catalogue file\n";
    return std::nullopt;
  }
  for (const auto& [name, value] : o.commandOptions)
    if (!hasOption(*o.command, "--" + name)) {
      err << "brimwell-cli: --" << name << " goes only with " << commandsWith("--" + name) << "\n";
      return std::nullopt;
    }
  return o;
}

// The run of one command line, which runCli guards.
int runCommandLine(const std::vector<std::string>& args, const CliEnvironment& env) {
  auto options = parse(args, env.err);
  if (!options) {
    env.err << "Try \"brimwell-cli --help\".\n";
    return 2;
  }
  if (options->help) {
    env.out << (options->command ? commandUsage(*options->command) : usage());
    return 0;
  }
  if (options->version) {
    env.out << kVersion;
    return 0;
  }
  // Folders given relative count from here, and are kept (in backup.cfg)
  // as the absolute folders they name now.
  for (std::optional<std::string>* folder : {&options->appDir, &options->gameDir}) {
    if (!*folder) continue;
    auto absolute = env.fs.absolutePath(**folder);
    if (!absolute) {
      env.err << "brimwell-cli: " << absolute.message() << "\n";
      return 1;
    }
    **folder = std::move(*absolute);
  }
  // An app folder given with a trailing separator still names the same files.
  std::string appDir = options->appDir ? *options->appDir : env.defaultAppDir;
  if (!options->appDir && env.makeDefaultAppDir) env.makeDefaultAppDir(appDir);
  while (appDir.size() > 1 && (appDir.back() == '/' || appDir.back() == '\\')) appDir.pop_back();
  // Every command works in the program's folder: a wrong one is named as such.
  if (auto kind = env.fs.query(appDir); !kind || *kind != PathKind::Directory) {
    env.err << "brimwell-cli: "
            << (!kind ? kind.message()
                      : "the folder " + appDir + (*kind == PathKind::Missing ? " does not exist" : " is not a folder") +
                            "; give Brimwell's own folder, the one with custom_hats, with --app-dir DIR")
            << "\n";
    return 1;
  }
  const bool needsGame = options->command->game != NeedsGame::No;
  // The program's own folder keeps the file system's rules; only the game's
  // files (and the Wine prefixes they lie in) are found in any case.
  LetterCaseFileSystem anyCase(env.fs, {appDir});
  CliEnvironment gameEnv{anyCase,
                         env.defaultAppDir,
                         env.game,
                         env.out,
                         env.err,
                         env.errIsTerminal,
                         env.sameFileName,
                         env.gameFilesInAnyCase,
                         env.makeDefaultAppDir};
  const CliEnvironment& used = needsGame && env.gameFilesInAnyCase ? gameEnv : env;
  CommandContext context{
      used, {appDir, {}}, std::move(options->arguments), options->quiet, std::move(options->commandOptions), {}};
  if (needsGame) {
    auto game = findGameForCommand(used, appDir, options->gameDir, options->quiet);
    if (!game) return context.fail(game.message());
    context.game = *game;
    context.where.gameDir = game->path;
    // A folder without the game is refused before anything is read or
    // written there; where shows it first.
    if (!game->holdsGame && options->command->game == NeedsGame::Yes)
      return context.fail(checkHoldsGame(used.fs, game->path).message());
  } else if (options->gameDir) {
    context.where.gameDir = *options->gameDir;
  }
  // A run killed halfway is finished before anything is read (unless the
  // command is to change nothing, as the uninstaller's look is). Should that
  // fail, a command that changes files says so itself when it takes the lock;
  // the others still show what there is.
  if (context.given("look-only")) {
    if (interruptedRunLeft(used.fs, context.where))
      context.note("Note: a run of Brimwell was stopped halfway; start Brimwell to finish it.");
  } else if (Status finished = finishInterruptedRunNow(used.fs, context.where); !finished) {
    context.note("Warning: " + finished.message());
  }
  const std::string_view name = options->command->name;
  if ((name == "install" || name == "add" || name == "remove" || name == "restore") &&
      programIsRunning(kGameProgramName))
    context.note(std::string("Note: ") + kGameRunningText);
  return options->command->run(context);
}

}  // namespace

int runCli(const std::vector<std::string>& args, const CliEnvironment& env) {
  // The one place where an exception of any command becomes a refusal,
  // never an abort.
  try {
    return runCommandLine(args, env);
  } catch (const std::exception& error) {
    env.err << "brimwell-cli: " << unexpectedErrorText(error) << "\n";
    return 1;
  }
}

}  // namespace brimwell

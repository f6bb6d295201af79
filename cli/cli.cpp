// brimwell-cli's command table, option parser and usage texts, and the run of
// one command with its app folder and game.
#include "cli/cli.h"

#include <optional>
#include <algorithm>

#include "game/placement.h"
#include "cli/command.h"
#include "cli/game_folder.h"
#include "cli/hat_commands.h"
#include "cli/installed_set_commands.h"
#include "cli/pack_command.h"
#include "cli/placement_command.h"
#include "cli/play_command.h"
#include "fileio/letter_case_file_system.h"

namespace brimwell {
namespace {

// Every command: its row gives the parser what it takes and the usage text
// what it does.
constexpr Command kCommands[] = {
    {"list", Arguments::None, NeedsGame::No, "list",
     "print the catalogue: file name and hat name per line", &listCatalogue},
    {"install", Arguments::Files, NeedsGame::Yes, "install FILE...",
     "install these catalogue files, in this order (at most 17);\n"
     "the first takes hat slot 1, the next slot 2, and so on",
     &installHats},
    {"restore", Arguments::None, NeedsGame::Yes, "restore",
     "put the game's original attachment table and slot model\nfiles back", &restoreOriginals},
    {"installed", Arguments::None, NeedsGame::Yes, "installed",
     "print the hats the game's table has from Brimwell: slot, hat\nname, catalogue file and mesh per line, then \"file missing\"\n"
     "or \"not recorded\" where that is so, and \"own placement\" when\nthe hat has a placement file that moves it",
     &printInstalledSet},
    {"add", Arguments::Files, NeedsGame::Yes, "add FILE...",
     "install the hats the game has followed by these catalogue\nfiles", &addToInstalledSet},
    {"remove", Arguments::Files, NeedsGame::Yes, "remove FILE...",
     "install the hats the game has without these; removing the\nlast one restores the originals",
     &removeFromInstalledSet},
    {"import", Arguments::Paths, NeedsGame::No, "import PATH...",
     "copy hat models (.xom, with the .jpg preview named after the\nhat beside them; a folder gives its "
     ".xom files; a .zip hat\npack gives every .xom in it with its preview and placement\nfile) into the "
     "catalogue; a file of the same name and other\nbytes is kept unless --replace is given",
     &importHatFiles},
    {"pack", Arguments::Files, NeedsGame::No, "pack OUT.zip FILE...",
     "write a hat pack: these catalogue files with their previews\nand placement files, at the top level of "
     "OUT.zip", &writePack},
    {"placement", Arguments::OneFile, NeedsGame::No, "placement FILE",
     "print where a catalogue hat sits (its FILE's placement file,\nor the defaults); with --position and the "
     "like, change\nthose settings and save the file",
     &showOrSetPlacement},
    {"where", Arguments::None, NeedsGame::Yes, "where",
     "print the game's folder in use and where it was found\n(even with --quiet), and the table's VirtualStore copy\n"
     "when the game reads that one", &printGameFolder},
    {"play", Arguments::None, NeedsGame::Yes, "play",
     "start Worms 4 Mayhem (its Worms 4 Mayhem.exe, in its folder;\noff Windows with wine, in the game's Wine prefix) and\n"
     "return without waiting for it", &playGame},
};

constexpr const char* kOptionsHelp =
    "Options (before or after the command; \"--\" ends them, so a file name may\n"
    "start with \"-\"; a value may also follow \"=\", as in --app-dir=DIR):\n"
    "  --app-dir DIR     the folder with custom_hats, backup.cfg, settings.ini and\n"
    "                    log.txt (default: the folder of this program; off\n"
    "                    Windows, when no custom_hats lies beside the program,\n"
    "                    $XDG_DATA_HOME/brimwell, or ~/.local/share/brimwell\n"
    "                    when XDG_DATA_HOME is not set)\n"
    "  --game-dir DIR    the game's folder, the one that holds data\\Tweak\n"
    "                    (default: found as described below); off Windows its\n"
    "                    files and folders are found in any letter case, as\n"
    "                    Wine finds them for the game\n"
    "  -q, --quiet       print nothing but errors and the data a command is asked\n"
    "                    for (list, installed, where and placement still print it)\n"
    "  --replace         import: replace catalogue files that differ\n"
    "  --position X,Y,Z, --orientation X,Y,Z, --scale X,Y,Z\n"
    "                    placement: where the hat sits in the game\n"
    "  --menu-position X,Y,Z, --menu-orientation X,Y,Z, --menu-scale X,Y,Z\n"
    "                    placement: where the hat sits in the hat menu\n"
    "  --glasses, --tash, --eyebrow true|false\n"
    "                    placement: whether the worm's own glasses, moustache\n"
    "                    and eyebrows show with the hat\n"
    "  -h, --help        show this text; after a command, that command's usage\n"
    "  --version         print the program's name and version\n"
    "\n"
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

// "install --help": the command's own line, and where the options are told.
std::string commandUsage(const Command& c) {
  std::string text = "Usage: brimwell-cli [OPTIONS] " + std::string(c.synopsis) + "\n\n";
  std::string help(c.help);
  if (!help.empty() && help[0] >= 'a' && help[0] <= 'z') help[0] = static_cast<char>(help[0] - 'a' + 'A');
  text += help + ".\n\n";
  if (c.game == NeedsGame::Yes)
    text += "The game is the one --game-dir DIR names, or the one found\nas \"brimwell-cli --help\" describes.\n";
  return text + "Options: see \"brimwell-cli --help\".\n";
}

std::string usage() {
  std::string text =
      "Usage: brimwell-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
      "\n"
      "Adds up to 17 hats from the catalogue to Worms 4 Mayhem's hat menu.\n"
      "\n"
      "Commands:\n";
  constexpr std::size_t kColumn = 20;
  for (const Command& c : kCommands) {
    std::string line = "  " + std::string(c.synopsis);
    line.resize(std::max(kColumn, line.size() + 1), ' ');
    std::string_view help = c.help;
    for (std::size_t cut; (cut = help.find('\n')) != std::string_view::npos; help.remove_prefix(cut + 1)) {
      text += line + std::string(help.substr(0, cut)) + "\n";
      line.assign(kColumn, ' ');
    }
    text += line + std::string(help) + "\n";
  }
  return text + "\n" + kOptionsHelp;
}

const Command* findCommand(std::string_view name) {
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

bool isPlacementOption(std::string_view name) {
  if (name.substr(0, 2) != "--") return false;
  for (std::string_view key : placementKeys())
    if (name.substr(2) == key) return true;
  return false;
}

struct Options {
  std::optional<std::string> appDir;
  std::optional<std::string> gameDir;
  bool quiet = false;
  bool replace = false;
  bool help = false;
  bool version = false;
  std::vector<std::pair<std::string, std::string>> placementSettings;
  const Command* command = nullptr;
  std::vector<std::string> arguments;
};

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
      if (name == "--app-dir" || name == "--game-dir") {
        // An empty folder would count from the root of the disk.
        const std::string* folder = attached ? &*attached : i + 1 < args.size() ? &args[++i] : nullptr;
        if (!folder || folder->empty()) {
          err << "brimwell-cli: " << name << " needs a folder\n";
          return std::nullopt;
        }
        (name == "--app-dir" ? o.appDir : o.gameDir) = *folder;
      } else if (isPlacementOption(name)) {
        if (!attached && i + 1 >= args.size()) {
          err << "brimwell-cli: " << name << " needs a value\n";
          return std::nullopt;
        }
        o.placementSettings.emplace_back(name.substr(2), attached ? *attached : args[++i]);
      } else if ((name == "--quiet" || name == "-q") && !attached) {
        o.quiet = true;
      } else if (name == "--replace" && !attached) {
        o.replace = true;
      } else if ((name == "--help" || name == "-h") && !attached) {
        o.help = true;
      } else if (name == "--version" && !attached) {
        o.version = true;
      } else {
        err << "brimwell-cli: unknown option \"" << a << "\"\n";
        return std::nullopt;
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
  if (o.command->arguments == Arguments::OneFile && o.arguments.size() != 1) {
    err << "brimwell-cli: " << o.command->name << " needs one catalogue file\n";
    return std::nullopt;
  }
  if (!o.placementSettings.empty() && o.command->name != "placement") {
    err << "brimwell-cli: --" << o.placementSettings.front().first << " goes only with placement\n";
    return std::nullopt;
  }
  if (o.replace && o.command->name != "import") {
    err << "brimwell-cli: --replace goes only with import\n";
    return std::nullopt;
  }
  return o;
}

}  // namespace

int runCli(const std::vector<std::string>& args, const CliEnvironment& env) {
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
  const bool needsGame = options->command->game == NeedsGame::Yes;
  // The program's own folder keeps the file system's rules; only the game's
  // files (and the Wine prefixes they lie in) are found in any case.
  LetterCaseFileSystem anyCase(env.fs, {appDir});
  CliEnvironment gameEnv{anyCase,        env.defaultAppDir,      env.game,
                         env.out,        env.err,                env.errIsTerminal,
                         env.sameFileName, env.gameFilesInAnyCase, env.makeDefaultAppDir};
  const CliEnvironment& used = needsGame && env.gameFilesInAnyCase ? gameEnv : env;
  CommandContext context{used, {appDir, {}}, std::move(options->arguments), options->quiet, options->replace,
                         std::move(options->placementSettings), {}};
  if (needsGame) {
    auto game = findGameForCommand(used, appDir, options->gameDir, options->quiet);
    if (!game) return context.fail(game.message());
    context.game = *game;
    context.where.gameDir = game->path;
    // A folder without the game is refused before anything is read or
    // written there; where shows it first.
    if (!game->holdsGame && options->command->name != "where")
      return context.fail(checkHoldsGame(used.fs, game->path).message());
  } else if (options->gameDir) {
    context.where.gameDir = *options->gameDir;
  }
  return options->command->run(context);
}

}  // namespace brimwell

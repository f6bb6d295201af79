#include "cli/cli.h"

#include <optional>

#include "attachments/install_run.h"
#include "gamefiles/backup.h"
#include "selection/catalogue.h"
#include "selection/selection_list.h"

namespace brimwell {
namespace {

constexpr const char* kUsage =
    "Usage: brimwell-cli [--app-dir DIR] [--game-dir DIR] COMMAND\n"
    "\n"
    "Adds up to 17 hats from the catalogue to Worms 4 Mayhem's hat menu.\n"
    "\n"
    "Commands:\n"
    "  list              print the catalogue: file name and hat name per line\n"
    "  install FILE...   install these catalogue files, in this order (at most 17);\n"
    "                    the first takes hat slot 1, the next slot 2, and so on\n"
    "  restore           put the game's original attachment table and slot model\n"
    "                    files back\n"
    "\n"
    "Options:\n"
    "  --app-dir DIR     the folder with custom_hats, backup.cfg and log.txt\n"
    "                    (default: the folder of this program)\n"
    "  --game-dir DIR    the game's folder, the one that holds data\\Tweak\n"
    "                    (default on Windows: the game's registry entry;\n"
    "                    elsewhere it must be given, for example the game's\n"
    "                    folder inside a Wine prefix)\n"
    "  --help            show this text\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n";

struct Options {
  std::optional<std::string> appDir;
  std::optional<std::string> gameDir;
  std::string command;
  std::vector<std::string> files;
  bool help = false;
};

std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (o.command.empty() && (a == "--app-dir" || a == "--game-dir")) {
      if (i + 1 >= args.size()) {
        err << "brimwell-cli: " << a << " needs a folder\n";
        return std::nullopt;
      }
      (a == "--app-dir" ? o.appDir : o.gameDir) = args[++i];
    } else if (o.command.empty() && (a == "--help" || a == "-h")) {
      o.help = true;
    } else if (o.command.empty()) {
      if (a != "list" && a != "install" && a != "restore") {
        err << "brimwell-cli: unknown " << (a.rfind("-", 0) == 0 ? "option" : "command") << " \"" << a << "\"\n";
        return std::nullopt;
      }
      o.command = a;
    } else if (o.command == "install") {
      o.files.push_back(a);
    } else {
      err << "brimwell-cli: \"" << o.command << "\" takes no arguments\n";
      return std::nullopt;
    }
  }
  if (!o.help && o.command.empty()) {
    err << "brimwell-cli: no command given\n";
    return std::nullopt;
  }
  if (o.command == "install" && o.files.empty()) {
    err << "brimwell-cli: install needs at least one catalogue file\n";
    return std::nullopt;
  }
  return o;
}

// Status texts and a progress line on stderr.
class TerminalObserver final : public InstallObserver {
 public:
  explicit TerminalObserver(std::ostream& err) : err_(err) {}
  void showStatus(std::string_view text) override {
    if (text == kCopyStarting) return;
    err_ << "\r" << text << "      \n";
  }
  void showProgress(int percent) override { err_ << "\rCopying: " << percent << "%" << std::flush; }

 private:
  std::ostream& err_;
};

int list(const CliEnvironment& env, const Locations& where) {
  auto catalogue = loadCatalogue(env.fs, where);
  if (!catalogue) {
    env.err << "brimwell-cli: " << catalogue.message() << "\n";
    return 1;
  }
  for (const CatalogueEntry& e : *catalogue) env.out << e.fileName << "\t" << e.hatName << "\n";
  return 0;
}

int install(const CliEnvironment& env, const Locations& where, const std::vector<std::string>& files) {
  SelectionList selection;
  for (const std::string& file : files) {
    AddOutcome added = selection.add(file);
    if (added == AddOutcome::TooMany || added == AddOutcome::AlreadySelected) {
      env.err << "brimwell-cli: " << refusalText(added) << " (" << file << ")\n";
      return 1;
    }
  }
  TerminalObserver observer(env.err);
  auto outcome = AddHat(env.fs, where, selection.entries(), observer);
  if (!outcome) {
    env.err << "brimwell-cli: " << outcome.message() << "\n";
    return 1;
  }
  for (const InstalledHat& hat : outcome->hats)
    env.out << "Installed \"" << hat.hatName << "\" (" << hat.entry << ") in slot " << hat.slot.number
            << ", mesh " << hat.slot.meshId << "\n";
  if (!outcome->failedCopies.empty()) {
    env.err << "brimwell-cli: the game's table now lists these hats, but their models could not be "
               "copied into their slots, so the game would show them wrongly. Fix the problem and "
               "run the install again, or run \"restore\":\n";
    for (const SlotCopyFailure& f : outcome->failedCopies)
      env.err << "  " << f.entry << " (slot " << f.slot << "): " << f.message << "\n";
    return 1;
  }
  return 0;
}

int restore(const CliEnvironment& env, const Locations& where) {
  auto outcome = restoreOriginal(env.fs, where);
  if (!outcome) {
    env.err << "brimwell-cli: " << outcome.message() << "\n";
    return 1;
  }
  env.out << kRestoredText << "\n";
  return 0;
}

}  // namespace

int runCli(const std::vector<std::string>& args, const CliEnvironment& env) {
  auto options = parse(args, env.err);
  if (!options) {
    env.err << "Try \"brimwell-cli --help\".\n";
    return 2;
  }
  if (options->help) {
    env.out << kUsage;
    return 0;
  }
  Locations where;
  where.appDir = options->appDir ? *options->appDir : env.defaultAppDir;
  if (options->gameDir) {
    where.gameDir = *options->gameDir;
  } else if (options->command != "list") {
    GameFolderLookup game = env.lookUpGame();
    if (game.gameDir.empty()) {
      env.err << "brimwell-cli: "
              << (game.keyOpened ? "the game's registry entry has no InstallDir value"
                                 : "Worms 4 Mayhem was not found in the registry")
              << "; give the game's folder with --game-dir DIR\n";
      return 1;
    }
    where.gameDir = game.gameDir;
  }
  // An app folder given with a trailing separator still names the same files.
  while (where.appDir.size() > 1 && (where.appDir.back() == '/' || where.appDir.back() == '\\'))
    where.appDir.pop_back();

  if (options->command == "list") return list(env, where);
  if (options->command == "install") return install(env, where, options->files);
  return restore(env, where);
}

}  // namespace brimwell

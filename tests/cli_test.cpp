// Tests of brimwell-cli through runCli: commands, options, usage, exit
// statuses and the game folder lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "cli/cli.h"
#include "fileio/paths.h"
#include "lookup/app_data_folder.h"
#include "lookup/game_folder_setting.h"
#include "jobs/run_lock.h"
#include "catalogue/installed_set.h"
#include "tests/cli_runner.h"
#include "tests/game_invariants.h"
#include "tests/model_cases.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::cli;
using test::CliRun;

using test::has;

// The demo catalogue gives twenty lines, one per model, each a file name and its hat name joined
// by a tab; the two EXPECT_LT checks show the lines are sorted by name.
TEST(Cli, ListsTheCatalogueWithHatNames) {
  test::DemoInstall game;
  CliRun run = cli({"list"}, game.where.appDir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Pilot.new.xom\tPilot\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Red hat.xom\tRed hat\n"), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 20);
  EXPECT_LT(run.out.find("Antlers.xom"), run.out.find("Beanie.xom"));
  EXPECT_LT(run.out.find("Propeller.xom"), run.out.find("Red hat.xom"));
}

// Hats take slots in the order given: Santa gets slot 1 with mesh D06_05 and Pilot slot 2 with
// mesh D07_01. Each progress line maps the catalogue file to its slot's file in the game, written
// with backslashes whatever the platform.
TEST(Cli, InstallsAndRestores) {
  test::DemoInstall game;
  const std::string original = test::readFile(game.where.liveTable());
  CliRun run =
      cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Santa.xom", "Pilot.new.xom"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Installed \"Santa\" (Santa.xom) in slot 1, mesh D06_05\n"
            "Installed \"Pilot\" (Pilot.new.xom) in slot 2, mesh D07_01\n");
  // Not a terminal: one line per copy when it ends, and no carriage return.
  EXPECT_EQ(run.err,
            "Santa.xom -> data\\Themes\\Custom\\Bank06\\B06_Det_Detail05.xom: ready\n"
            "Pilot.new.xom -> data\\Themes\\Custom\\Bank07\\B07_Det_Detail01.xom: ready\n");
  EXPECT_NE(test::readFile(game.where.liveTable()), original);
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[1])), demo::hatModel("Pilot.new.xom"));

  // Restore uses the backup the install took, so the table comes back byte for byte.
  run = cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "restore"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Your original file(s) were restored.\n");
  EXPECT_EQ(test::readFile(game.where.liveTable()), original);
}

// A repair that put back only the game's table leaves hats' models in their
// slots: installed names each such slot, and the next run gives it back.
TEST(Cli, SlotsTheTableNoLongerUsesAreNamedUntilARunGivesThemBack) {
  test::DemoInstall game;
  const std::vector<std::string> where = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), where.begin(), where.end());
    return cli(args);
  };
  ASSERT_EQ(with({"install", "Santa.xom", "Pumpkin.xom", "Halo.xom"}).status, 0);
  // Copying the backup over the live table stands for a repair that put back only the table; the
  // models Santa, Pumpkin and Halo wrote into slots 1 to 3 stay.
  test::writeFile(game.where.liveTable(), test::readFile(game.where.backupTable()));
  CliRun run = with({"installed"});
  EXPECT_EQ(run.status, 0) << run.err;
  // With the original table no hat is named in it, so each of the three slots shows dashes for hat
  // and file, its mesh, and a note that its model is not the game's.
  EXPECT_EQ(run.out,
            "1\t-\t-\tD06_05\tnot the game's model (add or install puts it back)\n"
            "2\t-\t-\tD07_01\tnot the game's model (add or install puts it back)\n"
            "3\t-\t-\tD07_05\tnot the game's model (add or install puts it back)\n");
  // One hat now needs only slot 1, so the run gives slots 2 and 3 their game models back and
  // installed lists Fez alone.
  ASSERT_EQ(with({"install", "Fez.xom"}).status, 0);
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[1])), demo::slotModel(hatSlots()[1]));
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[2])), demo::slotModel(hatSlots()[2]));
  run = with({"installed"});
  EXPECT_EQ(run.out, "1\tFez\tFez.xom\tD06_05\n") << run.err;
}

// A copy is "ready" once it stands beside its slot: the hats are in the game
// only when the run has replaced every file. A run refused before any copy
// began (a full disk) or after all were ready (a slot that can't be
// replaced) blames no copy.
TEST(Cli, ProgressLinesSayWhatHappenedToEachCopy) {
  // Each case pairs a fault with how many copies must end ready. A low free-space report stops the
  // run before any copy, giving 0. A refused replacement of slot 2 comes after both copies stood
  // beside their slots, giving 2.
  const struct {
    const char* what;
    std::function<void(test::FaultyFileSystem&, const Locations&)> fault;
    int ready;
  } cases[] = {
      {"a full disk", [](test::FaultyFileSystem& fs, const Locations&) { fs.reportFreeSpace(1000); }, 0},
      {"slot 2 can't be replaced",
       [](test::FaultyFileSystem& fs, const Locations& w) {
         // The slot path is computed once and copied into the predicate, which fs keeps and calls
         // for each operation; only replacing that one file fails.
         fs.failWhen([slot = w.slotModel(hatSlots()[1])](test::Op op, const std::string& path) {
           return op == test::Op::Replace && path == slot;
         });
       },
       2},
  };
  for (const auto& c : cases) {
    test::DemoInstall game;
    test::FaultyFileSystem fs(platformFileSystem());
    c.fault(fs, game.where);
    // Passing fs through cli sends every file operation of the run through the injected fault.
    const CliRun run = cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Santa.xom",
                            "Pilot.new.xom"},
                           "", false, fs);
    EXPECT_EQ(run.status, 1) << c.what;
    std::size_t ready = 0;
    // Counts the ready suffixes; resuming each search one past the previous hit keeps the loop
    // from finding the same place twice.
    for (std::size_t at = 0; (at = run.err.find(": ready\n", at)) != std::string::npos; ++at) ++ready;
    EXPECT_EQ(ready, static_cast<std::size_t>(c.ready)) << c.what << ": " << run.err;
    // Neither case blames a copy, so no progress line may end in failed.
    EXPECT_FALSE(test::has(run.err, ": failed")) << c.what << ": " << run.err;
  }
}

// Every case here is refused before anything is written, which the three checks after the loop
// confirm: no log, no backup marker and no backup of the table.
TEST(Cli, RefusalsAndFailuresExitWithOne) {
  test::DemoInstall game;
  const std::vector<std::string> dirs = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir};
  auto with = [&](std::vector<std::string> rest) {
    std::vector<std::string> args = dirs;
    args.insert(args.end(), rest.begin(), rest.end());
    return cli(args);
  };
  // Eighteen distinct catalogue files are one more than the 17-hat limit.
  std::vector<std::string> eighteen = {"install"};
  for (int i = 0; i < 18; ++i) eighteen.push_back(demo::catalogueFiles()[static_cast<std::size_t>(i)]);

  struct Case {
    CliRun run;
    const char* expected;
  };
  // The runs happen while the array is built, in order, against the same demo game. An empty file
  // name, alone or twice, counts as no hat, and the last run omits --game-dir so its refusal must
  // name that option.
  const Case cases[] = {
      {with(eighteen), "You can't add more than 17 hats"},
      {with({"install", "Santa.xom", "Santa.xom"}), "This hat is already selected"},
      {with({"install", "Nowhere.xom"}), "Nowhere.xom"},
      {with({"install", ""}), "No hats were selected"},
      {with({"install", "", ""}), "No hats were selected"},
      {with({"restore"}), "no backup"},
      {cli({"--app-dir", game.where.appDir, "install", "Santa.xom"}), "--game-dir"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.status, 1) << c.expected;
    EXPECT_NE(c.run.err.find(c.expected), std::string::npos) << c.run.err;
  }
  EXPECT_FALSE(test::exists(game.where.installLog()));
  EXPECT_FALSE(test::exists(game.where.backupMarker()));
  EXPECT_FALSE(test::exists(game.where.backupTable()));
}

// A kept model that fails the model check is never copied: each job that
// would use it names it and exits with 1.
TEST(Cli, ADamagedKeptModelMakesEveryJobThatNeedsItExitWithOne) {
  test::DemoInstall game;
  auto with = [&](std::vector<std::string> rest) {
    std::vector<std::string> args = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir};
    args.insert(args.end(), rest.begin(), rest.end());
    return cli(args);
  };
  ASSERT_EQ(with({"install", "Santa.xom", "Pumpkin.xom", "Halo.xom"}).status, 0);
  // The kept copy of slot 2's game model, saved when the install replaced it. Writing it empty
  // makes it fail the model check.
  const std::string kept = game.where.slotModelBackup(hatSlots()[1]);
  test::writeFile(kept, "");
  // Fixed rows of three words padded with empty strings. The loop drops the empty ones, giving an
  // install of two hats, an install of one, and restore.
  const char* const jobs[][3] = {{"install", "Fez.xom", "Wizard.xom"}, {"install", "Fez.xom", ""}, {"restore", "", ""}};
  for (const auto& job : jobs) {
    std::vector<std::string> args;
    for (const char* a : job)
      if (*a) args.push_back(a);
    CliRun run = with(args);
    EXPECT_EQ(run.status, 1) << args.size();
    EXPECT_NE(run.err.find(kept + ", but " + std::string(fileNameOf(kept)) +
                           " is not a model the game can load: it is empty"),
              std::string::npos)
        << run.err;
    // Slot 2 still holds Pumpkin's model: the refusal came before any file of the game changed.
    EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[1])), demo::hatModel("Pumpkin.xom"));
  }
}

// Each message names the cause the player meets and the way out, never a
// nearby one (the game's folder for the program's, "not installed" for a
// folder without the game, nothing at all for an import that took nothing).
TEST(Cli, MessagesNameTheRealCauseAndItsRemedy) {
  test::DemoInstall game;
  const std::string& app = game.where.appDir;
  const std::string noGame = game.scratch / "no-game", noModels = game.scratch / "pictures";
  test::writeFile(noGame + kPathSeparator + "readme.txt", "x");
  test::writeFile(noModels + kPathSeparator + "Fez.jpg", "x");
  const std::string model = game.scratch / "Viking.xom";
  test::writeFile(model, demo::hatModel("Viking.xom"));
  // The table's path as the messages give it, built from the backslashed relative path through
  // nativeRelative and appended to the folder without the game.
  const std::string missingTable = noGame + nativeRelative("\\data\\Tweak\\WormAttachments.xml") + " is missing";
  const std::string nowhere = game.scratch / "nowhere";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> said;     // in stderr
    std::vector<std::string> notSaid;  // misleading words
  };
  const Case cases[] = {
      {"a missing program folder",
       {"--app-dir", nowhere, "--game-dir", game.where.gameDir, "install", "Santa.xom"},
       {"the folder " + nowhere +
        " does not exist; give Brimwell's own folder, the one with custom_hats, with --app-dir DIR"},
       {"game's folder"}},
      {"a program folder that is a file",
       {"--app-dir", model, "list"},
       {model + " is not a folder", "--app-dir DIR"},
       {}},
      {"import of a folder without models",
       {"--app-dir", app, "import", noModels},
       {"The folder " + noModels + " holds no hat models (.xom files)"},
       {}},
      {"installed without the game",
       {"--app-dir", app, "--game-dir", noGame, "installed"},
       {noGame + " does not hold Worms 4 Mayhem: " + missingTable},
       {}},
      {"remove without the game",
       {"--app-dir", app, "--game-dir", noGame, "remove", "Santa.xom"},
       {noGame + " does not hold Worms 4 Mayhem: " + missingTable},
       {"not installed"}},
      {"restore without the game",
       {"--app-dir", app, "--game-dir", noGame, "restore"},
       {noGame + " does not hold Worms 4 Mayhem: " + missingTable},
       {"backup"}},
      {"install without the game",
       {"--app-dir", app, "--game-dir", noGame, "install", "Santa.xom"},
       {noGame + " does not hold Worms 4 Mayhem: " + missingTable},
       {}},
  };
  // One snapshot taken before all the refusals lets the check after the loop show that none of
  // them wrote anything.
  const test::Snapshot before = test::snapshot(game.scratch.path());
  for (const Case& c : cases) {
    CliRun run = cli(c.args);
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
    for (const std::string& part : c.said) EXPECT_TRUE(has(run.err, part)) << c.name << ": " << run.err;
    for (const std::string& part : c.notSaid) EXPECT_FALSE(has(run.err, part)) << c.name << ": " << run.err;
  }
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << "every refusal came before any change";

  // The program's folder taken by another job: that folder is named, not the game's files.
  {
    // The lock taken here is held while the import below runs, so that import must be refused with
    // kAppFolderBusyText.
    auto held = lockRun(platformFileSystem(), Locations{app, {}});
    ASSERT_TRUE(held) << held.message();
    CliRun run = cli({"--app-dir", app, "import", model});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.err, kAppFolderBusyText)) << run.err;
    EXPECT_FALSE(has(run.err, "game's files")) << run.err;
  }

  // A Wine registry skipped for its size is named, with what it means.
  test::FakeFileSystem fs;
  fs.addFolder("/app");
  fs.addLargeFile("/home/.wine/system.reg", std::uint64_t{600} << 20, 'j');
  // GameSearch gets /home as the home folder, so /home/.wine is the prefix looked at.
  CliRun run = cli({"--app-dir", "/app", "where"}, "", false, fs, GameSearch{nullptr, "/home", ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.err,
                  "/home/.wine/system.reg is too large to be a Wine registry. The Wine prefix /home/.wine "
                  "was not searched for the game."))
      << run.err;
}

// Failing the probe of slot 2 stops the run during its checks. No Installed line is printed, and
// the injected failure is listed under No file was changed.
TEST(Cli, ARefusedSlotReplacementExitsWithOneNamesTheFileAndChangesNothing) {
  test::DemoInstall game;
  const test::Snapshot before = test::snapshot(game.scratch.path());
  test::FaultyFileSystem fs(platformFileSystem());
  const std::string pumpkinSlot = game.where.slotModel(hatSlots()[1]);
  fs.failWhen([&](test::Op op, const std::string& path) { return op == test::Op::Probe && path == pumpkinSlot; });
  CliRun run = cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Santa.xom",
                    "Pumpkin.xom", "Halo.xom"},
                   "", false, fs);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("No file was changed:\n- injected failure: " + fs.failedOperation()), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.find("Installed"), std::string::npos) << run.out;
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));
}

// Only opening a path ending in log.txt fails. The hats are already in, so the run exits 0, prints
// its result lines and adds the warning on the error stream.
TEST(Cli, ALogThatCannotBeWrittenIsAWarningAfterTheResultLines) {
  test::DemoInstall game;
  test::FaultyFileSystem fs(platformFileSystem());
  fs.failWhen([&](test::Op op, const std::string& path) { return op == test::Op::Open && path.ends_with("log.txt"); });
  CliRun run =
      cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Santa.xom"}, "", false, fs);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Installed \"Santa\" (Santa.xom) in slot 1"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Warning: The hats are installed, but the install log could not be written."),
            std::string::npos)
      << run.err;
}

// A folder that disappears during the copies (the checks before found it):
// the message names it, not a temporary file, and only hats whose model
// reached its slot are listed as installed.
// A slot's folder that vanishes once the run has checked it: the run puts
// back what it replaced and names the missing folder.
TEST(Cli, AFolderThatVanishesMidRunIsNamedAndNothingChanges) {
  // The predicate deletes Bank07 when slot 1 is about to be replaced and then lets every operation
  // proceed. The run must then put slot 1 and the table back and report the missing folder.
  test::DemoInstall game;
  const std::string bank07 = game.where.gameDir + kPathSeparator + nativeRelative("data\\Themes\\Custom\\Bank07");
  const std::string table = game.where.liveTable();
  const std::string slot1 = game.where.slotModel(hatSlots()[0]);
  const std::string originalTable = test::readFile(table);
  test::FaultyFileSystem fs(platformFileSystem());
  bool gone = false;
  // Once slot 1 holds its hat (the next replacement is slot 2's, in Bank07).
  fs.failWhen([&](test::Op op, const std::string& path) {
    // The gone flag makes the removal happen once, at the first replacement of slot 1.
    if (!gone && op == test::Op::Replace && path == slot1) {
      std::filesystem::remove_all(test::pathOf(bank07));
      gone = true;
    }
    return false;
  });
  CliRun run = cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Santa.xom",
                    "Pumpkin.xom", "Halo.xom", "Fez.xom"},
                   "", false, fs);
  ASSERT_TRUE(gone);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("nothing was changed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the folder " + bank07 + " does not exist"), std::string::npos) << run.err;
  // The message names the real folder, not the temporary file a copy was written to.
  EXPECT_EQ(run.err.find(".brimwell-tmp"), std::string::npos) << run.err;
  EXPECT_EQ(test::readFile(table), originalTable);
  EXPECT_EQ(test::readFile(slot1), demo::slotModel(hatSlots()[0]));
}

// Each model of the reader's table, one line each; --verbose lists the parts
// of a good one.
TEST(Cli, ModelSaysOfEachFileWhetherTheGameCanLoadIt) {
  // Each model case goes into its own folder, row1, row2 and so on, all as Fez.xom, so the same
  // file name can be written once per case.
  test::DemoInstall game;
  std::vector<std::string> args = {"--app-dir", game.where.appDir, "model"};
  std::string expected, warnings;
  const std::string good =
      "Fez.xom: a model the game can load, with 1 mesh (36 triangles, 25 vertices), 1 picture (8x8 A8R8G8B8)\n";
  int row = 0;
  for (const test::ModelCase& c : test::modelCases()) {
    const std::string file =
        game.scratch / ("row" + std::to_string(++row) + std::string(1, kPathSeparator) + "Fez.xom");
    test::writeFile(file, c.bytes);
    args.push_back(file);
    // A case with no refusal must print the good line, otherwise its refusal. A case with a
    // warning adds it to the error stream after Warning:.
    expected += c.refusal.empty() ? good : c.refusal + "\n";
    if (!c.warning.empty()) warnings += "Warning: " + c.warning + "\n";
  }
  CliRun all = cli(args);
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.out, expected);
  EXPECT_EQ(all.err, warnings);

  // row1 holds the first case, which must be whole. Its verbose output starts with the good line
  // and then one indented line per part, sixteen lines in all.
  const std::string whole = game.scratch / ("row1" + std::string(1, kPathSeparator) + "Fez.xom");
  CliRun verbose = cli({"--app-dir", game.where.appDir, "model", "--verbose", whole});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_EQ(verbose.out.substr(0, good.size()), good);
  EXPECT_TRUE(has(verbose.out, "\n  1\tXGraphSet\toffset 1571\tlength 19\n")) << verbose.out;
  EXPECT_TRUE(has(verbose.out, "\n  8\tXImage\toffset ")) << verbose.out;
  EXPECT_EQ(std::count(verbose.out.begin(), verbose.out.end(), '\n'), 16);
  // Given a folder, model checks the models inside it, here the single file of row1.
  CliRun folder = cli({"--app-dir", game.where.appDir, "model", game.scratch / "row1"});
  EXPECT_EQ(folder.out, good);
  // model with no path and list with --verbose are usage errors and exit 2.
  EXPECT_EQ(cli({"--app-dir", game.where.appDir, "model"}).status, 2);
  EXPECT_EQ(cli({"--app-dir", game.where.appDir, "list", "--verbose"}).status, 2);
}

// Status 2 means the command line itself was wrong, and every such message points to --help.
TEST(Cli, UsageErrorsExitWithTwoAndHelpExplains) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"install"},
                                             {"--app-dir"},
                                             {"list", "extra"},
                                             {"--bogus", "list"},
                                             // An empty folder would be the root of the disk.
                                             {"--app-dir=", "list"},
                                             {"--app-dir", "", "list"},
                                             {"--game-dir=", "where"},
                                             {"where", "--game-dir", ""}}) {
    CliRun run = cli(args);
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
  CliRun help = cli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word :
       {"list", "install", "restore", "where", "--app-dir", "--game-dir", "Wine", "Game menu", "settings.ini"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST(Cli, VersionAndEachCommandsOwnHelp) {
  // --version takes no value; with =1 it is a usage error.
  for (const char* option : {"--version", "--version=1"}) {
    CliRun run = cli({option});
    if (std::string_view(option) == "--version") {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, "Brimwell 1.0 Beta\n");
    } else {
      EXPECT_EQ(run.status, 2);
    }
  }
  struct Case {
    std::vector<std::string> args;
    const char* usage;  // the command's own line
    const char* told;   // a word of its own help
  };
  const Case cases[] = {
      {{"list", "--help"}, "Usage: brimwell-cli [OPTIONS] list\n", "Print the catalogue"},
      {{"install", "--help"}, "Usage: brimwell-cli [OPTIONS] install FILE...\n", "at most 17"},
      {{"-h", "restore"}, "Usage: brimwell-cli [OPTIONS] restore\n", "original attachment table"},
      {{"installed", "-h"}, "Usage: brimwell-cli [OPTIONS] installed\n", "own placement"},
      {{"add", "--help"}, "Usage: brimwell-cli [OPTIONS] add FILE...\n", "followed by these"},
      {{"remove", "--help"}, "Usage: brimwell-cli [OPTIONS] remove FILE...\n", "restores the originals"},
      {{"import", "--help"}, "Usage: brimwell-cli [OPTIONS] import PATH...\n", "--replace"},
      {{"pack", "--help"}, "Usage: brimwell-cli [OPTIONS] pack OUT.zip FILE...\n", "hat pack"},
      {{"placement", "--help"}, "Usage: brimwell-cli [OPTIONS] placement FILE\n", "--position"},
      {{"where", "--help"}, "Usage: brimwell-cli [OPTIONS] where\n", "where it was found"},
      {{"make-hat", "--help"}, "Usage: brimwell-cli [OPTIONS] make-hat MODEL\n", "--name NAME"},
  };
  const std::string general = cli({"--help"}).out;
  for (const Case& c : cases) {
    CliRun run = cli(c.args);
    EXPECT_EQ(run.status, 0) << c.usage;
    // rfind starting at position 0 can match only at the very start, so each command's help must
    // open with its usage line.
    EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << run.out;
    EXPECT_TRUE(has(run.out, c.told)) << run.out;
    EXPECT_NE(run.out, general);
  }
  // A command's own options are told in its usage and in the general help.
  for (const std::string& text : {general, cli({"import", "--help"}).out})
    EXPECT_TRUE(has(text, "\n  --replace ")) << text;
}

#ifndef _WIN32
// defaultAppFolder keeps the program's own folder when a custom_hats folder is beside it; a file
// of that name does not count. It then uses $XDG_DATA_HOME/brimwell, and falls back to
// ~/.local/share/brimwell when that variable is empty or relative.
TEST(Cli, WithoutACatalogueBesideItTheProgramKeepsItsFilesInTheUsersDataFolder) {
  test::ScratchDir dir;
  test::writeFile(dir / "unpacked/custom_hats/Santa.xom", "hat");
  test::writeFile(dir / "copied/brimwell-cli", "program");
  test::writeFile(dir / "copied/custom_hats", "a file, not the catalogue");
  struct Case {
    std::string program, xdgDataHome, home, expected;
  };
  const Case cases[] = {
      {dir / "unpacked", dir / "xdg", dir / "home", dir / "unpacked"},
      {dir / "copied", dir / "xdg", dir / "home", dir / "xdg/brimwell"},
      {dir / "copied", "", dir / "home", dir / "home/.local/share/brimwell"},
      {dir / "copied", "relative/xdg", dir / "home", dir / "home/.local/share/brimwell"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(defaultAppFolder(platformFileSystem(), c.program, c.xdgDataHome, c.home), c.expected) << c.program;
  EXPECT_TRUE(has(cli({"--help"}).out, "$XDG_DATA_HOME/brimwell, or ~/.local/share/brimwell"));
}
#endif

// On a terminal the progress line is redrawn after a carriage return, first with the percentage
// and then with ready. --quiet leaves both streams empty on success whether or not stderr is a
// terminal, while a refusal still prints its error.
TEST(Cli, ProgressRedrawsItsLineOnlyOnATerminalAndQuietPrintsOnlyErrors) {
  test::DemoInstall game;
  const std::vector<std::string> install = {"--app-dir",        game.where.appDir, "--game-dir",
                                            game.where.gameDir, "install",         "Santa.xom"};
  CliRun terminal = cli(install, "", true);
  ASSERT_EQ(terminal.status, 0) << terminal.err;
  EXPECT_TRUE(has(terminal.err, "\rSanta.xom -> data\\Themes\\Custom\\Bank06\\B06_Det_Detail05.xom: 100%"))
      << terminal.err;
  EXPECT_TRUE(has(terminal.err, "\rSanta.xom -> data\\Themes\\Custom\\Bank06\\B06_Det_Detail05.xom: ready"));

  for (bool errIsTerminal : {false, true}) {
    std::vector<std::string> quiet = install;
    quiet.insert(quiet.begin(), "--quiet");
    CliRun run = cli(quiet, "", errIsTerminal);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    run = cli({"--quiet", "--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "restore"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
  }
  CliRun refused =
      cli({"--quiet", "--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Nowhere.xom"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(has(refused.err, "Nowhere.xom")) << refused.err;
  EXPECT_EQ(refused.out, "");
}

// A catalogue file whose name starts with a dash can only be given after --, and anything after --
// is a file name, even --quiet.
TEST(Cli, OptionsMayFollowTheCommandAndDoubleDashEndsThem) {
  test::DemoInstall game;
  // A catalogue file whose name starts like an option.
  test::writeFile(game.where.appDir + "/custom_hats/-Dash.xom", demo::hatModel("-Dash.xom"));
  CliRun listed = cli({"list", "--app-dir", game.where.appDir});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_TRUE(has(listed.out, "-Dash.xom\t-Dash\n")) << listed.out;
  EXPECT_EQ(cli({"list", "--app-dir=" + game.where.appDir}).out, listed.out);

  // Santa.xom before the options and -Dash.xom after -- are both files; --quiet names no catalogue
  // file, so the run is refused and no log is written.
  CliRun run = cli({"install", "Santa.xom", "--game-dir", game.where.gameDir, "--app-dir", game.where.appDir, "--",
                    "-Dash.xom", "--quiet"});
  EXPECT_EQ(run.status, 1) << "--quiet after -- is a file name";
  EXPECT_TRUE(has(run.err, "--quiet")) << run.err;
  EXPECT_FALSE(test::exists(game.where.installLog()));

  run = cli(
      {"install", "Santa.xom", "--game-dir", game.where.gameDir, "--app-dir", game.where.appDir, "--", "-Dash.xom"});
  ASSERT_EQ(run.status, 0) << run.err;
  // -Dash takes slot 2 because Santa.xom took slot 1.
  EXPECT_TRUE(has(run.out, "Installed \"-Dash\" (-Dash.xom) in slot 2")) << run.out;
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[1])), demo::hatModel("-Dash.xom"));

  // Without --, -Dash.xom is read as an option, a usage error.
  CliRun dash = cli({"install", "-Dash.xom", "--game-dir", game.where.gameDir});
  EXPECT_EQ(dash.status, 2);
  EXPECT_TRUE(has(dash.err, "unknown option \"-Dash.xom\"")) << dash.err;
}

// Windows file names ignore letter case: a name typed in any case is the
// catalogue file, in the catalogue's own spelling. Elsewhere case counts.
TEST(Cli, LetterCaseOfCatalogueNamesFollowsTheFileSystem) {
  // On Windows SANTA.XOM is Santa.xom named twice, and pilot.NEW.XOM installs as Pilot.new.xom.
  // Elsewhere SANTA.XOM is a file the catalogue lacks, so both runs are refused and no log is
  // written.
  test::DemoInstall game;
  const std::vector<std::string> dirs = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir};
  auto install = [&](std::vector<std::string> files) {
    std::vector<std::string> args = dirs;
    args.push_back("install");
    args.insert(args.end(), files.begin(), files.end());
    return cli(args);
  };
  CliRun twice = install({"Santa.xom", "SANTA.XOM"});
  CliRun upper = install({"pilot.NEW.XOM"});
#ifdef _WIN32
  const bool namesIgnoreCase = true;
#else
  const bool namesIgnoreCase = false;
#endif
  if (namesIgnoreCase) {
    EXPECT_EQ(twice.status, 1);
    EXPECT_TRUE(has(twice.err, "This hat is already selected (SANTA.XOM)")) << twice.err;
    ASSERT_EQ(upper.status, 0) << upper.err;
    EXPECT_EQ(upper.out, "Installed \"Pilot\" (Pilot.new.xom) in slot 1, mesh D06_05\n");
    EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[0])), demo::hatModel("Pilot.new.xom"));
  } else {
    // Two files could differ only in case here: each name is its own file.
    EXPECT_EQ(twice.status, 1);
    EXPECT_TRUE(has(twice.err, "SANTA.XOM")) << twice.err;
    EXPECT_FALSE(has(twice.err, "already selected")) << twice.err;
    EXPECT_EQ(upper.status, 1);
    EXPECT_FALSE(test::exists(game.where.installLog()));
  }
}

}  // namespace
}  // namespace brimwell

namespace brimwell {
namespace {

// installed, add and remove beside three installed hats (Santa, Halo and Fez
// in slots 1 to 3), with the record of installed hats in each state: the
// table says what the game has, nothing is dropped, and a hat whose file
// is not known stops add and remove, named, before anything is written.
TEST(Cli, InstalledSetCommandsWorkFromTheGamesTableWhateverTheRecordSays) {
  // record gives a change that writes the given text as the record of installed hats. moveAway
  // moves a catalogue model out of custom_hats into the program folder, so its file is no longer
  // known.
  auto record = [](std::string text) {
    return [text](const Locations& w) { test::writeFile(w.installedSet(), text); };
  };
  auto moveAway = [](const char* file) {
    return [file](const Locations& w) {
      std::filesystem::rename(test::pathOf(w.catalogueModel(file)), test::pathOf(w.appDir + "/" + file));
    };
  };
  // An installed line is slot, hat name, file and mesh joined by tabs, followed by a note after
  // one more tab when the record or the file disagrees with the table.
  const std::string santa = "1\tSanta\tSanta.xom\tD06_05", halo = "2\tHalo\tHalo.xom\tD07_01",
                    fez = "3\tFez\tFez.xom\tD07_05";
  struct Case {
    const char* what;
    std::function<void(const Locations&)> change;
    std::string installed;       // what installed prints
    std::string unknown = {};    // the hat add and remove refuse to drop, if any...
    std::string removable = {};  // ...and the name that takes it out
  };
  // The first four cases change only the record: installed marks hats it lacks as not recorded, a
  // trailing space still matches, and add and remove work from the table. The last two take a file
  // away, and add and remove refuse until that hat is removed by the given name.
  const std::vector<Case> cases = {
      {"record missing", [](const Locations& w) { std::filesystem::remove(test::pathOf(w.installedSet())); },
       santa + "\tnot recorded\n" + halo + "\tnot recorded\n" + fez + "\tnot recorded\n"},
      {"record damaged", record(std::string("\0\xff\xfe\r\nHa\x01lo.xom\r\n", 14)),
       santa + "\tnot recorded\n" + halo + "\tnot recorded\n" + fez + "\tnot recorded\n"},
      {"record stale", record("Tiara.xom\r\nFez.xom\r\nJester.xom\r\n"),
       santa + "\tnot recorded\n" + halo + "\tnot recorded\n" + fez + "\n"},
      {"an entry with a trailing space", record("Santa.xom\r\nHalo.xom \r\nFez.xom\r\n"),
       santa + "\n" + halo + "\n" + fez + "\n"},
      {"a recorded file moved out of custom_hats", moveAway("Halo.xom"),
       santa + "\n" + halo + "\tfile missing\n" + fez + "\n", "\"Halo\" in slot 2", "Halo.xom"},
      {"an unrecorded file moved out of custom_hats",
       [&](const Locations& w) {
         record("Santa.xom\r\nHalo.xom\r\n")(w);
         moveAway("Fez.xom")(w);
       },
       santa + "\n" + halo + "\n3\tFez\t-\tD07_05\tnot recorded\n", "\"Fez\" in slot 3", "Fez"},
  };
  for (const Case& c : cases) {
    test::DemoInstall game;
    auto with = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir});
      return cli(args);
    };
    // Every case starts from a fresh demo game with three hats in slots 1 to 3.
    ASSERT_EQ(with({"install", "Santa.xom", "Halo.xom", "Fez.xom"}).status, 0) << c.what;
    c.change(game.where);
    CliRun listed = with({"installed"});
    EXPECT_EQ(listed.status, 0) << c.what << ": " << listed.err;
    EXPECT_EQ(listed.out, c.installed) << c.what;
    EXPECT_EQ(with({"--quiet", "installed"}).err, "") << c.what;

    if (!c.unknown.empty()) {
      const test::Snapshot before = test::snapshot(game.scratch.path());
      // Both add and remove must refuse, naming the unknown hat and pointing to install FILE...,
      // and the snapshot after shows neither wrote.
      for (const std::vector<std::string>& change :
           {std::vector<std::string>{"add", "Bunny.xom"}, {"remove", "Santa.xom"}}) {
        CliRun refused = with(change);
        EXPECT_EQ(refused.status, 1) << c.what << ", " << change[0];
        EXPECT_TRUE(has(refused.err, c.unknown) && has(refused.err, "\"install FILE...\""))
            << c.what << ", " << change[0] << ": " << refused.err;
      }
      EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << c.what << ": a refusal wrote";
      // Taking that hat out is the way on: the others keep their files.
      CliRun removed = with({"remove", c.removable});
      ASSERT_EQ(removed.status, 0) << c.what << ": " << removed.err;
      EXPECT_TRUE(has(removed.out, "Installed \"Santa\"")) << c.what << ": " << removed.out;
      continue;
    }
    // Bunny takes slot 4 with mesh D08_01. After Halo is removed, Fez and Bunny each move up one
    // slot and take the meshes of slots 2 and 3.
    CliRun added = with({"add", "Bunny.xom"});
    ASSERT_EQ(added.status, 0) << c.what << ": " << added.err;
    EXPECT_EQ(with({"installed"}).out, santa + "\n" + halo + "\n" + fez + "\n4\tBunny\tBunny.xom\tD08_01\n") << c.what;
    // The record is rewritten from the table in the catalogue's spelling, whatever it held before
    // the change.
    EXPECT_EQ(test::readFile(game.where.installedSet()),
              installedSetText({"Santa.xom", "Halo.xom", "Fez.xom", "Bunny.xom"}))
        << c.what << ": the record is in the catalogue's spelling";
    CliRun removed = with({"remove", "Halo.xom"});
    ASSERT_EQ(removed.status, 0) << c.what << ": " << removed.err;
    EXPECT_EQ(with({"installed"}).out,
              "1\tSanta\tSanta.xom\tD06_05\n2\tFez\tFez.xom\tD07_01\n3\tBunny\tBunny.xom\tD07_05\n")
        << c.what;
  }
}

TEST(Cli, InstalledSetCommandsSayWhatIsWrongAndCheckTheirUsage) {
  test::DemoInstall game;
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir});
    return cli(args);
  };
  // A name given with a trailing space is recorded as the catalogue spells it.
  ASSERT_EQ(with({"install", "Santa.xom "}).status, 0);
  EXPECT_EQ(test::readFile(game.where.installedSet()), installedSetText({"Santa.xom"}));

  // firstHats(17) fills every slot. Adding Halo, already in slot 6, is refused for that reason and
  // not for the limit, so 17 must not appear.
  std::vector<std::string> all = {"install"};
  for (const std::string& hat : test::firstHats(17)) all.push_back(hat);
  ASSERT_EQ(with(all).status, 0);
  CliRun run = with({"add", "Halo.xom"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.err, "\"Halo.xom\" is already installed, in slot 6")) << run.err;
  EXPECT_FALSE(has(run.err, "17")) << run.err;

  // One hat named twice goes once.
  run = with({"remove", "Halo.xom", "Halo.xom"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(has(with({"installed"}).out, "Halo")) << run.err;
  // A second removal finds no Halo and exits 1.
  run = with({"remove", "Halo.xom"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.err, "\"Halo.xom\" is not installed")) << run.err;

  // The record or the table unreadable: every command says so and exits 1.
  auto unreadable = [&](const std::string& file) {
    const test::Snapshot before = test::snapshot(game.scratch.path());
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"installed"}, {"add", "Tiara.xom"}, {"remove", "Santa.xom"}}) {
      run = with(args);
      EXPECT_EQ(run.status, 1) << args[0];
      EXPECT_TRUE(has(run.err, file)) << args[0] << ": " << run.err;
    }
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));
  };
  std::filesystem::remove(test::pathOf(game.where.installedSet()));
  // A folder in the record's place makes it unreadable. It is removed again before the table is
  // damaged, so each round has just one unreadable file.
  std::filesystem::create_directory(test::pathOf(game.where.installedSet()));
  unreadable(game.where.installedSet());
  std::filesystem::remove(test::pathOf(game.where.installedSet()));
  // A table whose root element is never closed cannot be read.
  test::writeFile(game.where.liveTable(), "<xomArchive>");
  unreadable(game.where.liveTable());

  // Each of these command lines is malformed: --replace given to install, import or add with no
  // operand, installed with an operand. All exit 2.
  for (const std::vector<std::string>& usage : std::vector<std::vector<std::string>>{
           {"install", "--replace", "Santa.xom"}, {"import"}, {"add"}, {"installed", "x"}})
    EXPECT_EQ(with(usage).status, 2) << usage[0];
}

#ifndef _WIN32
// A Wine prefix whose Codemasters key names C:\Games\Worms 4 Mayhem, with
// the demo game there; returns the game's Linux folder.
std::string prefixWithDemoGame(const std::string& prefix) {
  // The registry names the game's Windows path, and the demo game is made at the matching place
  // under drive_c.
  test::makeWinePrefix(prefix, test::wineSystemReg("C:\\Games\\Worms 4 Mayhem"));
  const std::string gameDir = prefix + "/drive_c/Games/Worms 4 Mayhem";
  EXPECT_TRUE(demo::makeGame(gameDir).ok());
  return gameDir;
}

// A player's home with the demo game in ~/.wine, a second prefix outside it
// (given as $WINEPREFIX where a case wants two games), and the catalogue.
struct HomeWithWine {
  test::ScratchDir dir;
  const std::string home = dir / "home";
  const std::string wine = home + "/.wine";
  const std::string bottle = dir / "bottle";
  const std::string gameInWine = prefixWithDemoGame(wine);
  const std::string gameInBottle = prefixWithDemoGame(bottle);
  const std::string appDir = dir / "app";
  const std::string emptyHome = dir / "empty-home";
  const std::string wineLink = dir / "wine-link";  // another name of ~/.wine
  HomeWithWine() {
    EXPECT_TRUE(demo::makeCatalogue(appDir, demo::catalogueFiles()).ok());
    std::filesystem::create_directory_symlink(test::pathOf(wine), test::pathOf(wineLink));
  }

  // Puts --app-dir first so every run uses this catalogue, and hands the given search to the
  // command line.
  CliRun run(const GameSearch& search, std::vector<std::string> args) const {
    args.insert(args.begin(), {"--app-dir", appDir});
    return cli(args, "", false, platformFileSystem(), search);
  }
};

// The cases show the lookup order: --game-dir, then the folder chosen in the Game menu, then the
// Wine prefixes. A stale choice is named when a prefix is used instead, and two found games are
// refused.
TEST(CliGameFolder, WhereShowsTheFolderInUseAndWhereItCameFrom) {
  HomeWithWine h;
  const std::string chosen = h.dir / "chosen";
  ASSERT_TRUE(demo::makeGame(chosen).ok());
  // gone is never created, so a choice or --game-dir naming it never holds the game.
  const std::string gone = h.dir / "gone";  // never held the game
  const GameSearch one{nullptr, h.home, ""}, two{nullptr, h.home, h.bottle}, none{nullptr, h.emptyHome, ""};
  auto from = [](const std::string& folder, const std::string& source) { return folder + "\nfrom " + source + "\n"; };
  // A relative --game-dir must be resolved against this current folder.
  const std::string here = test::utf8Of(std::filesystem::current_path());
  struct Case {
    const char* name;
    GameSearch search;
    std::string chosen;  // kept in settings.ini; empty: no settings file
    std::vector<std::string> args;
    int status;
    std::string out;
    std::vector<std::string> inErr;
  };
  const Case cases[] = {
      {"one game in ~/.wine", one, "", {"where"}, 0, from(h.gameInWine, "the Wine prefix " + h.wine), {}},
      {"one game in $WINEPREFIX",
       {nullptr, h.emptyHome, h.bottle},
       "",
       {"where"},
       0,
       from(h.gameInBottle, "the Wine prefix " + h.bottle),
       {}},
      {"--quiet hides nothing of it",
       one,
       "",
       {"where", "--quiet"},
       0,
       from(h.gameInWine, "the Wine prefix " + h.wine),
       {}},
      {"two games: refused, both listed",
       two,
       "",
       {"where"},
       1,
       "",
       {"found in 2 places in Wine prefixes", "--game-dir DIR",
        "\n  " + h.gameInWine + "\n    in the Wine prefix " + h.wine,
        "\n  " + h.gameInBottle + "\n    in the Wine prefix " + h.bottle, kCodemastersKey}},
      {"none",
       none,
       "",
       {"where"},
       1,
       "",
       {"Worms 4 Mayhem was not found in any Wine prefix; give the game's folder with --game-dir DIR, or choose it "
        "in the Game menu"}},
      {"the chosen folder before the prefixes",
       two,
       chosen,
       {"where"},
       0,
       from(chosen, "the folder chosen in the Game menu"),
       {}},
      {"a stale choice gives way to a prefix, and is named",
       one,
       gone,
       {"where"},
       0,
       from(h.gameInWine, "the Wine prefix " + h.wine),
       {"settings.ini names " + gone + ", which does not hold the game."}},
      {"a stale choice and nothing else",
       none,
       gone,
       {"where"},
       1,
       "",
       {"not found in any Wine prefix, and settings.ini names " + gone + ", which does not hold the game",
        "--game-dir DIR"}},
      {"a relative choice counts from the program's folder",
       none,
       "../chosen",
       {"where"},
       0,
       from(h.appDir + "/../chosen", "the folder chosen in the Game menu"),
       {}},
      {"a relative choice that does not hold the game is named as it counts",
       none,
       "../gone",
       {"where"},
       1,
       "",
       {"settings.ini names " + h.appDir + "/../gone, which does not hold the game"}},
      {"one prefix reached through a link ($WINEPREFIX to ~/.wine) is one game",
       {nullptr, h.home, h.wineLink},
       "",
       {"where"},
       0,
       from(h.wineLink + "/drive_c/Games/Worms 4 Mayhem", "the Wine prefix " + h.wineLink),
       {}},
      {"a relative --game-dir counts from the current folder",
       one,
       "",
       {"--game-dir", "no-game-here", "where"},
       1,
       from(here + "/no-game-here", "--game-dir"),
       {here + "/no-game-here does not hold Worms 4 Mayhem"}},
      {"--game-dir before everything",
       two,
       chosen,
       {"--game-dir", h.gameInBottle, "where"},
       0,
       from(h.gameInBottle, "--game-dir"),
       {}},
      {"--game-dir without the game",
       one,
       "",
       {"--game-dir", gone, "where"},
       1,
       from(gone, "--game-dir"),
       {gone + " does not hold Worms 4 Mayhem"}},
  };
  // settings.ini is removed before each case so a saved choice cannot carry into the next one.
  const std::string settings = Locations{h.appDir, {}}.settingsFile();
  for (const Case& c : cases) {
    std::filesystem::remove(test::pathOf(settings));
    if (!c.chosen.empty()) {
      ASSERT_TRUE(saveChosenGameFolder(platformFileSystem(), settings, c.chosen).ok());
    }
    CliRun run = h.run(c.search, c.args);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    for (const std::string& part : c.inErr) EXPECT_TRUE(has(run.err, part)) << c.name << ": " << run.err;
    // Cases with no expected error text must print none at all.
    if (c.inErr.empty()) {
      EXPECT_EQ(run.err, "") << c.name;
    }
    // No message may mention a registry in any of these cases.
    EXPECT_FALSE(has(run.err, "registry")) << c.name << ": no registry was read, " << run.err;
  }
}

// With two prefixes holding the game, install refuses before writing anything, not even a backup
// marker. With only ~/.wine searched, it installs there and leaves the other copy untouched.
TEST(CliGameFolder, InstallUsesTheOneGameInAPrefixAndRefusesToChooseBetweenTwo) {
  HomeWithWine h;
  const test::Snapshot wineBefore = test::snapshot(h.gameInWine), bottleBefore = test::snapshot(h.gameInBottle);

  CliRun two = h.run({nullptr, h.home, h.bottle}, {"install", "Santa.xom"});
  EXPECT_EQ(two.status, 1);
  EXPECT_TRUE(has(two.err, "found in 2 places in Wine prefixes")) << two.err;
  EXPECT_TRUE(test::sameFiles(wineBefore, test::snapshot(h.gameInWine)));
  EXPECT_TRUE(test::sameFiles(bottleBefore, test::snapshot(h.gameInBottle)));
  EXPECT_FALSE(test::exists(Locations{h.appDir, {}}.backupMarker()));

  CliRun one = h.run({nullptr, h.home, ""}, {"install", "Santa.xom"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "Installed \"Santa\" (Santa.xom) in slot 1, mesh D06_05\n");
  // The live table of the game in ~/.wine now holds Santa's hat entry.
  EXPECT_TRUE(has(test::readFile(Locations{h.appDir, h.gameInWine}.liveTable()), "WXFE.A.Hat.Santa-0"));
  EXPECT_TRUE(test::sameFiles(bottleBefore, test::snapshot(h.gameInBottle)));
}
#endif

}  // namespace
}  // namespace brimwell

// The game's files found in any letter case off Windows, as Wine finds them
// for the game: a demo game whose folders and files are renamed, installed
// into and restored through brimwell-cli.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "fileio/ascii_text.h"
#include "fileio/letter_case_file_system.h"
#include "tests/cli_runner.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

#ifndef _WIN32
namespace brimwell {
namespace {

namespace fs = std::filesystem;

using test::CliRun;

// Runs the command line in-process on this demo game with both streams captured. --app-dir and
// --game-dir go in front of `args`, so each call names the same two folders, and
// gameFilesInAnyCase makes the run look up the game's files whatever their letter case.
CliRun cliOn(const test::DemoInstall& game, std::vector<std::string> args) {
  std::ostringstream out, err;
  CliEnvironment env{platformFileSystem(), "", {}, out, err};
  env.gameFilesInAnyCase = true;
  args.insert(args.begin(), {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir});
  const int status = runCli(args, env);
  return {status, out.str(), err.str()};
}

// Renames the game's own spellings (relative to the game folder) in order.
void rename(const test::DemoInstall& game, const std::vector<std::pair<std::string, std::string>>& renames) {
  // Each rename works on the folders as the earlier ones left them: in the second case below,
  // "DATA/Tweak" exists only once "data" has become "DATA". A rename that fails throws and ends
  // the test.
  for (const auto& [from, to] : renames) fs::rename(game.where.gameDir + "/" + from, game.where.gameDir + "/" + to);
}

// Cuts each snapshot path at its last '/', so comparing the sets from before and after a run shows
// whether the run made a folder. A path without '/' counts whole, since rfind then gives npos.
std::set<std::string> foldersOf(const test::Snapshot& files) {
  std::set<std::string> folders;
  for (const auto& [path, content] : files) folders.insert(path.substr(0, path.rfind('/')));
  return folders;
}

TEST(LetterCase, TheGameIsInstalledIntoAndRestoredInTheFoldersAndFilesAsSpelledOnDisk) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> renames;
    std::string table;   // the table as it lies after the renames
    std::string bank06;  // slot 1's folder as it lies
  };
  const Case cases[] = {
      {"Data/Tweak", {{"data", "Data"}}, "Data/Tweak/WormAttachments.xml", "Data/Themes/Custom/Bank06"},
      {"DATA/TWEAK/WORMATTACHMENTS.XML",
       {{"data", "DATA"},
        {"DATA/Tweak", "DATA/TWEAK"},
        {"DATA/TWEAK/WormAttachments.xml", "DATA/TWEAK/WORMATTACHMENTS.XML"}},
       "DATA/TWEAK/WORMATTACHMENTS.XML",
       "DATA/Themes/Custom/Bank06"},
      {"bank folders in another case",
       {{"data/Themes", "data/themes"},
        {"data/themes/Custom", "data/themes/CUSTOM"},
        {"data/themes/CUSTOM/Bank06", "data/themes/CUSTOM/bank06"},
        {"data/themes/CUSTOM/bank06/B06_Det_Detail05.xom", "data/themes/CUSTOM/bank06/b06_det_detail05.XOM"}},
       "data/Tweak/WormAttachments.xml",
       "data/themes/CUSTOM/bank06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new demo game for each case, so one case's renames and install never meet the next.
    test::DemoInstall game;
    rename(game, c.renames);
    const std::string table = game.where.gameDir + "/" + c.table;
    const std::string bank06 = game.where.gameDir + "/" + c.bank06;
    // Read before the install, so that after restore the table can be checked byte for byte.
    const std::string originalTable = test::readFile(table);
    const test::Snapshot before = test::snapshot(game.where.gameDir);

    CliRun run = cliOn(game, {"install", "Santa.xom"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(test::readFile(table), originalTable);
    std::string slotFile;
    // The slot file's spelling is not assumed: it is looked up without regard to letter case in
    // the folder as renamed, and the test stops if nothing matches.
    for (const auto& e : fs::directory_iterator(test::pathOf(bank06)))
      if (equalsIgnoringAsciiCase(test::utf8Of(e.path().filename()), "B06_Det_Detail05.xom"))
        slotFile = test::utf8Of(e.path());
    ASSERT_FALSE(slotFile.empty());
    EXPECT_EQ(test::readFile(slotFile), demo::hatModel("Santa.xom"));
    // New files lie beside the old ones: no folder of the program's own spelling appears.
    EXPECT_TRUE(test::exists(test::utf8Of(test::pathOf(table).parent_path() / "WormAttachmentsBACKUP.xml")));
    // Equal folder sets mean the install wrote only into folders that already existed, in whatever
    // case they had.
    EXPECT_EQ(foldersOf(test::snapshot(game.where.gameDir)), foldersOf(before));
    EXPECT_EQ(cliOn(game, {"installed"}).out, "1\tSanta\tSanta.xom\tD06_05\n");

    run = cliOn(game, {"restore"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::readFile(table), originalTable);
    // The same file, found before the restore, again holds the demo game's model for the first
    // slot.
    EXPECT_EQ(test::readFile(slotFile), demo::slotModel(hatSlots()[0]));
  }
}

TEST(LetterCase, TwoSpellingsOfOneNameAreRefusedAsAmbiguous) {
  test::DemoInstall game;
  // Two folders whose names differ only in case hold the same files, so a case-blind lookup of the
  // table's folder matches both.
  rename(game, {{"data/Tweak", "data/tweak"}});
  fs::copy(test::pathOf(game.where.gameDir + "/data/tweak"), test::pathOf(game.where.gameDir + "/data/TWEAK"));
  const test::Snapshot before = test::snapshot(game.where.gameDir);
  CliRun run = cliOn(game, {"install", "Santa.xom"});
  // The refusal exits with 1 and quotes both spellings. The snapshot shows it leaves the game's
  // files as they were.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("differ only in letter case"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"TWEAK\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"tweak\""), std::string::npos) << run.err;
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.where.gameDir)));
}

TEST(LetterCase, ANameAsSpelledWinsAndTheProgramsOwnFolderKeepsItsCase) {
  test::ScratchDir dir;
  test::writeFile(dir / "game/data/Tweak/a.xml", "exact");
  test::writeFile(dir / "game/data/TWEAK/a.xml", "other");
  test::writeFile(dir / "app/custom_hats/Santa.xom", "hat");
  test::writeFile(dir / "app2/data/Tweak/a.xml", "a game beside the program");
  // Only dir/app is given as the program's own folder, and paths below it are kept as asked; paths
  // in the game and in app2 are looked up in any case.
  LetterCaseFileSystem anyCase(platformFileSystem(), {dir / "app"});
  struct Case {
    std::string asked, found;
  };
  const Case cases[] = {
      {dir / "game/data/Tweak/a.xml", dir / "game/data/Tweak/a.xml"},
      {dir / "game/DATA/Tweak/A.XML", dir / "game/data/Tweak/a.xml"},
      {dir / "game/data/Tweak/new.xml", dir / "game/data/Tweak/new.xml"},
      {dir / "game/Data/NEW/x.xml", dir / "game/data/NEW/x.xml"},
      {dir / "app/custom_hats/SANTA.XOM", dir / "app/custom_hats/SANTA.XOM"},
      {dir / "app2/DATA/tweak/A.xml", dir / "app2/data/Tweak/a.xml"},  // only starts like the program's folder
  };
  // The exact spelling wins, though TWEAK also exists. A missing name keeps the case it was asked
  // in, below the deepest folder found, so Data/NEW becomes data/NEW. The app folder keeps
  // SANTA.XOM even though Santa.xom lies there. app2 is resolved because it only shares the app
  // folder's first letters.
  for (const Case& c : cases) {
    auto found = anyCase.resolve(c.asked);
    ASSERT_TRUE(found.ok()) << found.message();
    EXPECT_EQ(*found, c.found) << c.asked;
  }
  // "tweak" matches neither folder exactly but matches both Tweak and TWEAK without regard to
  // case, so it is refused.
  EXPECT_FALSE(anyCase.resolve(dir / "game/data/tweak/a.xml").ok());
}

}  // namespace
}  // namespace brimwell
#endif

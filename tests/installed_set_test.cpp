// The installed set: recorded by each install run, emptied by a restore,
// cross-checked with the live table and the catalogue at start-up, and the
// slots a smaller run frees get the game's models back. (Failures at every
// step of a smaller run: the later-run sweeps in fault_injection_test.cpp.)
#include <gtest/gtest.h>

#include "fileio/paths.h"
#include "gamefiles/backup.h"
#include "selection/catalogue.h"
#include "selection/installed_set.h"
#include "tests/game_invariants.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::FaultyFileSystem;
using test::Snapshot;
using test::firstHats;

InstalledSelection startUp(const Locations& where) {
  auto catalogue = loadCatalogue(platformFileSystem(), where);
  EXPECT_TRUE(catalogue) << catalogue.message();
  return loadInstalledSelection(platformFileSystem(), where, *catalogue);
}

std::string slotFile(const Locations& where, int number) {
  return test::readFile(where.slotModel(hatSlots()[static_cast<std::size_t>(number - 1)]));
}

TEST(InstalledSet, EachRunRecordsItsHatsInSlotOrderAndRestoreEmptiesTheRecord) {
  DemoInstall game;
  EXPECT_TRUE(startUp(game.where).entries.empty()) << "nothing recorded before the first run";

  const std::vector<std::string> three = {"Santa.xom", "Pilot.new.xom", "Halo.xom"};
  ASSERT_TRUE(test::installQuietly(game.where, three));
  EXPECT_EQ(test::readFile(game.where.installedSet()), installedSetText(three));
  InstalledSelection shown = startUp(game.where);
  EXPECT_EQ(shown.entries, three);
  EXPECT_EQ(installedSelectionNotice(shown), "");

  // The next run keeps what the start-up showed and adds two more.
  std::vector<std::string> five = three;
  five.insert(five.end(), {"Fez.xom", "Bunny.xom"});
  ASSERT_TRUE(test::installQuietly(game.where, five));
  EXPECT_EQ(startUp(game.where).entries, five);

  ASSERT_TRUE(restoreOriginal(platformFileSystem(), game.where));
  EXPECT_EQ(test::readFile(game.where.installedSet()), "");
  EXPECT_TRUE(startUp(game.where).entries.empty());
}

TEST(InstalledSet, StartUpShowsOnlyHatsTheTableCarriesAndNamesThoseWhoseFileIsGone) {
  DemoInstall game;
  const std::string pristine = test::readFile(game.where.liveTable());
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Pilot.new.xom", "Halo.xom"}));

  std::filesystem::remove(test::pathOf(game.where.catalogueModel("Pilot.new.xom")));
  InstalledSelection shown = startUp(game.where);
  EXPECT_EQ(shown.entries, (std::vector<std::string>{"Santa.xom", "Halo.xom"}));
  EXPECT_EQ(shown.missingModels, std::vector<std::string>{"Pilot.new.xom"});
  const std::string notice = installedSelectionNotice(shown);
  EXPECT_NE(notice.find("Pilot.new.xom"), std::string::npos) << notice;
  EXPECT_NE(notice.find("the next \"Add hats\" removes them from the game"), std::string::npos) << notice;

  // The game's table repaired outside Brimwell: nothing shown, nothing said.
  test::writeFile(game.where.liveTable(), pristine);
  shown = startUp(game.where);
  EXPECT_TRUE(shown.entries.empty());
  EXPECT_EQ(installedSelectionNotice(shown), "");
}

TEST(InstalledSet, DamagedRecordsGiveWhatIsValidSayWhatWasDroppedAndWriteNothing) {
  struct Case {
    const char* what;
    std::string record;
    std::vector<std::string> shown;
    std::size_t dropped;
  };
  std::string eighteen;
  for (const std::string& hat : firstHats(18)) eighteen += hat + "\n";
  const std::vector<std::string> firstSeventeen = firstHats(17);
  const std::vector<Case> cases = {
      {"no line end, last line cut off", "Santa.xom\r\nPilot.new.xom\r\nHal", {"Santa.xom", "Pilot.new.xom"}, 0},
      {"no comment line, LF only", "Halo.xom\nSanta.xom\n", {"Halo.xom", "Santa.xom"}, 0},
      {"names not in the catalogue nor the table", "Nothing.xom\r\nSanta.xom\r\n", {"Santa.xom"}, 0},
      {"duplicates", "Santa.xom\r\nHalo.xom\r\nSanta.xom\r\n", {"Santa.xom", "Halo.xom"}, 1},
      {"control characters", "San\x01ta.xom\r\nHalo.xom\r\n\x1b[2J\r\n", {"Halo.xom"}, 2},
      {"folder separators", "..\\..\\Santa.xom\r\n../Halo.xom\r\nPilot.new.xom\r\n", {"Pilot.new.xom"}, 2},
      {"more than 17 lines", eighteen, firstSeventeen, 1},
      {"binary garbage", std::string("\0\xff\xfe\x00", 4), {}, 1},
      {"empty", "", {}, 0},
  };
  for (const Case& c : cases) {
    DemoInstall game;
    ASSERT_TRUE(test::installQuietly(game.where, firstHats(17)));
    test::writeFile(game.where.installedSet(), c.record);
    const Snapshot before = test::snapshot(game.scratch.path());
    InstalledSelection shown = startUp(game.where);
    EXPECT_EQ(shown.entries, c.shown) << c.what;
    EXPECT_EQ(shown.dropped.size(), c.dropped) << c.what;
    EXPECT_EQ(installedSelectionNotice(shown).empty(), c.dropped == 0) << c.what;
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << c.what << ": start-up wrote a file";
  }
}

TEST(InstalledSet, AnUnreadableTableOrRecordShowsNothingAndSaysSo) {
  DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, firstHats(2)));
  test::writeFile(game.where.liveTable(), "<not a table");
  InstalledSelection shown = startUp(game.where);
  EXPECT_TRUE(shown.entries.empty());
  EXPECT_NE(installedSelectionNotice(shown), "");

  DemoInstall other;
  ASSERT_TRUE(test::installQuietly(other.where, firstHats(2)));
  FaultyFileSystem fs(platformFileSystem());
  fs.failWhen([&](test::Op op, const std::string& path) { return op == test::Op::Read && path == other.where.installedSet(); });
  auto catalogue = loadCatalogue(platformFileSystem(), other.where);
  shown = loadInstalledSelection(fs, other.where, *catalogue);
  EXPECT_TRUE(shown.entries.empty());
  EXPECT_EQ(shown.dropped.size(), 1u);
}

TEST(InstalledSet, ASmallerRunGivesTheFreedSlotsTheGamesModelsBack) {
  DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, firstHats(5)));
  const std::vector<std::string> three = {"Halo.xom", "Fez.xom", "Santa.xom"};
  auto outcome = test::installQuietly(game.where, three);
  ASSERT_TRUE(outcome) << outcome.message();
  EXPECT_TRUE(outcome->failedGiveBacks.empty());
  for (int number = 1; number <= kSlotCount; ++number) {
    const HatSlot& slot = hatSlots()[static_cast<std::size_t>(number - 1)];
    const std::string expected = number <= 3 ? demo::hatModel(three[static_cast<std::size_t>(number - 1)])
                                             : demo::slotModel(slot);
    EXPECT_EQ(slotFile(game.where, number), expected) << "slot " << number;
  }
  EXPECT_EQ(startUp(game.where).entries, three);
}

}  // namespace
}  // namespace brimwell

// The installed set: read from the game's table, matched to catalogue files
// through the record each install run writes (emptied by a restore), and
// the slots a smaller run frees get the game's models back. (Failures at every
// step of a smaller run: the later-run sweeps in fault_injection_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fileio/paths.h"
#include "game/backup.h"
#include "jobs/add_remove.h"
#include "jobs/restore.h"
#include "platform/file_names.h"
#include "catalogue/catalogue.h"
#include "catalogue/installed_set.h"
#include "tests/game_invariants.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::FaultyFileSystem;
using test::firstHats;
using test::Snapshot;

InstalledSelection startUp(const Locations& where) {
  auto catalogue = loadCatalogue(platformFileSystem(), where);
  EXPECT_TRUE(catalogue) << catalogue.message();
  return loadInstalledSelection(platformFileSystem(), where, *catalogue, &sameFileName);
}

Result<InstalledSet> installedSet(const Locations& where, FileSystem& fs = platformFileSystem()) {
  auto catalogue = loadCatalogue(platformFileSystem(), where);
  EXPECT_TRUE(catalogue) << catalogue.message();
  return readInstalledSet(fs, where, *catalogue, &sameFileName);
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

TEST(InstalledSet, TheTableSaysWhichHatsTheGameHasInSlotOrder) {
  // Hats of Brimwell are those bound to a slot's mesh; the game's own hats
  // (the demo table's Army, Pirate, ...) use other meshes and are not listed.
  DemoInstall game;
  std::string table = test::tableWith(test::readFile(game.where.liveTable()), {"Santa.xom", "Halo.xom", "Fez.xom"});
  // Slot order, whatever the order in the table: Santa and Halo swap slots.
  for (auto [from, to] : {std::pair{"D06_05", "D07_99"}, std::pair{"D07_01", "D06_05"}, std::pair{"D07_99", "D07_01"}})
    table.replace(table.find(from), 6, to);
  // One of the game's own attachments moved onto slot 4's mesh: its id does
  // not end as a hat's attachment does ("-0"), so it is not one of Brimwell's.
  const std::string army = "<WXFE_WormAttachments id=\"WXFE.A.Hat.Army-0\">";
  table.replace(table.find(army), army.size(), "<WXFE_WormAttachments id=\"WXFE.A.Hat.Army-9\">");
  const std::string armyMesh = "<MeshID>D01_01</MeshID>";
  table.replace(table.find(armyMesh), armyMesh.size(), "<MeshID>" + std::string(hatSlots()[3].meshId) + "</MeshID>");
  test::writeFile(game.where.liveTable(), table);
  auto set = installedSet(game.where);
  ASSERT_TRUE(set) << set.message();
  std::vector<std::string> found;
  for (const GameHat& hat : set->hats)
    found.push_back(hat.hatName + "@" + std::to_string(hat.slot.number) + ":" + std::string(hat.slot.meshId));
  EXPECT_EQ(found, (std::vector<std::string>{"Halo@1:D06_05", "Santa@2:D07_01", "Fez@3:D07_05"}));
}

// Each state of the record beside three installed hats (slots 1 to 3):
// every hat the table carries is listed with its real slot, whatever the
// record says, and the record only gives it its file (damaged records:
// below).
TEST(InstalledSet, EveryHatOfTheTableIsListedWhateverTheRecordSays) {
  struct Expected {
    const char* file;
    bool recorded, inCatalogue;
  };
  struct Case {
    const char* what;
    std::function<void(const Locations&)> change;
    std::vector<Expected> hats;  // slots 1 to 3: Santa, Halo, Fez
  };
  auto record = [](std::string text) {
    return [text](const Locations& w) { test::writeFile(w.installedSet(), text); };
  };
  auto moveAway = [](const char* file) {
    return [file](const Locations& w) { std::filesystem::remove(test::pathOf(w.catalogueModel(file))); };
  };
  const std::vector<Case> cases = {
      {"as written",
       [](const Locations&) {},
       {{"Santa.xom", true, true}, {"Halo.xom", true, true}, {"Fez.xom", true, true}}},
      {"record missing",
       [](const Locations& w) { std::filesystem::remove(test::pathOf(w.installedSet())); },
       {{"Santa.xom", false, true}, {"Halo.xom", false, true}, {"Fez.xom", false, true}}},
      {"record stale",
       record("Tiara.xom\r\nHalo.xom\r\nJester.xom\r\n"),
       {{"Santa.xom", false, true}, {"Halo.xom", true, true}, {"Fez.xom", false, true}}},
      {"an entry with a trailing space",
       record("Santa.xom\r\nHalo.xom \r\nFez.xom\r\n"),
       {{"Santa.xom", true, true}, {"Halo.xom", true, true}, {"Fez.xom", true, true}}},
      {"a recorded file moved away",
       moveAway("Halo.xom"),
       {{"Santa.xom", true, true}, {"Halo.xom", true, false}, {"Fez.xom", true, true}}},
      {"an unrecorded hat whose name two files share",
       [](const Locations& w) {
         std::filesystem::remove(test::pathOf(w.installedSet()));
         test::writeFile(w.catalogueModel("Halo.v2.xom"), demo::hatModel("Halo.v2.xom"));
       },
       {{"Santa.xom", false, true}, {"", false, false}, {"Fez.xom", false, true}}},
      {"an unrecorded file moved away",
       [&](const Locations& w) {
         record("Santa.xom\r\n")(w);
         moveAway("Fez.xom")(w);
       },
       {{"Santa.xom", true, true}, {"Halo.xom", false, true}, {"", false, false}}},
  };
  for (const Case& c : cases) {
    DemoInstall game;
    ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Halo.xom", "Fez.xom"}));
    c.change(game.where);
    const Snapshot before = test::snapshot(game.scratch.path());
    auto set = installedSet(game.where);
    ASSERT_TRUE(set) << c.what << ": " << set.message();
    ASSERT_EQ(set->hats.size(), 3u) << c.what;
    const char* hatNames[] = {"Santa", "Halo", "Fez"};
    for (std::size_t i = 0; i < 3; ++i) {
      const GameHat& hat = set->hats[i];
      const std::string where = std::string(c.what) + ", slot " + std::to_string(i + 1);
      EXPECT_EQ(hat.hatName, hatNames[i]) << where;
      EXPECT_EQ(hat.slot.number, static_cast<int>(i) + 1) << where;
      EXPECT_EQ(hat.file, c.hats[i].file) << where;
      EXPECT_EQ(hat.recorded, c.hats[i].recorded) << where;
      EXPECT_EQ(hat.inCatalogue, c.hats[i].inCatalogue) << where;
    }
    EXPECT_TRUE(set->recordNotes.empty()) << c.what;
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << c.what << ": reading wrote a file";
  }
}

// A damaged record loses no hat: the table lists all 17; the usable lines
// give their files, the others are said to be left out.
TEST(InstalledSet, DamagedRecordsLoseNoHatSayWhatWasLeftOutAndWriteNothing) {
  struct Case {
    const char* what;
    std::string record;
    std::vector<std::string> recorded;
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
    EXPECT_EQ(startUp(game.where).entries, firstHats(17)) << c.what;
    auto set = installedSet(game.where);
    ASSERT_TRUE(set) << c.what << ": " << set.message();
    std::vector<std::string> recorded = c.recorded;
    std::vector<std::string> files, recordedFiles;
    for (const GameHat& hat : set->hats) {
      files.push_back(hat.file);
      if (hat.recorded) recordedFiles.push_back(hat.file);
    }
    EXPECT_EQ(files, firstHats(17)) << c.what;
    std::sort(recorded.begin(), recorded.end());
    std::sort(recordedFiles.begin(), recordedFiles.end());
    EXPECT_EQ(recordedFiles, recorded) << c.what;
    EXPECT_EQ(set->recordNotes.size(), c.dropped) << c.what;
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << c.what << ": start-up wrote a file";
  }
}

TEST(InstalledSet, StartUpSelectsTheHatsOfTheTableAndNamesThoseWhoseFileIsGone) {
  DemoInstall game;
  const std::string pristine = test::readFile(game.where.liveTable());
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Pilot.new.xom", "Halo.xom"}));

  std::filesystem::remove(test::pathOf(game.where.catalogueModel("Pilot.new.xom")));
  std::filesystem::remove(test::pathOf(game.where.installedSet()));
  InstalledSelection shown = startUp(game.where);
  EXPECT_EQ(shown.entries, (std::vector<std::string>{"Santa.xom", "Halo.xom"}));
  ASSERT_EQ(shown.leftOut.size(), 1u);
  EXPECT_EQ(shown.leftOut[0].slot.number, 2);
  const std::string notice = installedSelectionNotice(shown);
  EXPECT_NE(notice.find("\"Pilot\" in slot 2"), std::string::npos) << notice;
  EXPECT_NE(notice.find("the next \"Add hats\" removes them from the game"), std::string::npos) << notice;

  // The game's table repaired outside Brimwell: nothing shown, nothing said.
  test::writeFile(game.where.liveTable(), pristine);
  shown = startUp(game.where);
  EXPECT_TRUE(shown.entries.empty());
  EXPECT_EQ(installedSelectionNotice(shown), "");
}

TEST(InstalledSet, AnUnreadableTableOrRecordIsAnErrorAndStartUpSaysSo) {
  DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, firstHats(2)));
  const std::string table = test::readFile(game.where.liveTable());
  test::writeFile(game.where.liveTable(), "<not a table");
  EXPECT_FALSE(installedSet(game.where));
  InstalledSelection shown = startUp(game.where);
  EXPECT_TRUE(shown.entries.empty());
  EXPECT_NE(installedSelectionNotice(shown), "");

  test::writeFile(game.where.liveTable(), table);
  FaultyFileSystem fs(platformFileSystem());
  fs.failWhen(
      [&](test::Op op, const std::string& path) { return op == test::Op::Read && path == game.where.installedSet(); });
  auto set = installedSet(game.where, fs);
  ASSERT_FALSE(set);
  EXPECT_NE(set.message().find(game.where.installedSet()), std::string::npos) << set.message();
  EXPECT_TRUE(installedSet(game.where)) << "the same files read without the fault";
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
    const std::string expected =
        number <= 3 ? demo::hatModel(three[static_cast<std::size_t>(number - 1)]) : demo::slotModel(slot);
    EXPECT_EQ(slotFile(game.where, number), expected) << "slot " << number;
  }
  EXPECT_EQ(startUp(game.where).entries, three);
}

// A slot that does not hold its hat's model (an older version stopped
// halfway, a file changed by hand) is seen and mended: the start-up notice
// names it, and adding that hat again rebuilds the set instead of refusing.
TEST(InstalledSet, AHatWhoseSlotHoldsAnotherModelIsNamedAndAddRebuildsTheSet) {
  DemoInstall game;
  const std::vector<std::string> three = {"Santa.xom", "Halo.xom", "Fez.xom"};
  ASSERT_TRUE(test::installQuietly(game.where, three));
  auto agrees = installedSet(game.where);
  ASSERT_TRUE(agrees) << agrees.message();
  EXPECT_FALSE(agrees->disagrees());

  test::writeFile(game.where.slotModel(hatSlots()[1]), demo::slotModel(hatSlots()[1]));
  auto set = installedSet(game.where);
  ASSERT_TRUE(set) << set.message();
  ASSERT_EQ(set->hats.size(), 3u);
  EXPECT_TRUE(set->hats[0].modelInSlot);
  EXPECT_FALSE(set->hats[1].modelInSlot);
  const std::string notice = installedSelectionNotice(startUp(game.where));
  EXPECT_NE(notice.find("their slots do not hold their models"), std::string::npos) << notice;
  EXPECT_NE(notice.find("\"Halo\" in slot 2"), std::string::npos) << notice;

  InstallObserver quiet;
  auto added = addToGame(platformFileSystem(), game.where, {"Halo.xom"}, &sameFileName, quiet, test::fixedTime);
  ASSERT_TRUE(added) << added.message();
  EXPECT_EQ(slotFile(game.where, 2), demo::hatModel("Halo.xom"));
  EXPECT_EQ(test::readFile(game.where.installedSet()), installedSetText(three));
  auto mended = installedSet(game.where);
  ASSERT_TRUE(mended) << mended.message();
  EXPECT_FALSE(mended->disagrees());
  // A set that agrees still refuses a hat it has.
  auto again = addToGame(platformFileSystem(), game.where, {"Halo.xom"}, &sameFileName, quiet, test::fixedTime);
  ASSERT_FALSE(again);
  EXPECT_NE(again.message().find("is already installed, in slot 2"), std::string::npos) << again.message();
}

}  // namespace
}  // namespace brimwell

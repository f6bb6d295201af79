// Tests of the first backup, its marker and Restore Original, with failures
// and damaged backups.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "jobs/install.h"
#include "fileio/paths.h"
#include "game/backup.h"
#include "jobs/restore.h"
#include "tests/broken_tables.h"
#include "tests/game_invariants.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;

TEST(Restore, PutsBackTheTableAndTheGamesSlotModels) {
  DemoInstall game;
  const test::Snapshot original = test::snapshot(game.scratch.path() + kPathSeparator + "game");
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Pumpkin.xom", "Halo.xom"}));
  const std::string log = test::readFile(game.where.installLog());

  for (int time = 0; time < 2; ++time) {
    auto restored = restoreOriginal(platformFileSystem(), game.where);
    ASSERT_TRUE(restored) << restored.message();
    EXPECT_EQ(restored->slotModelsRestored, 3);
    test::Snapshot now = test::snapshot(game.scratch.path() + kPathSeparator + "game");
    for (const auto& [name, content] : original) EXPECT_EQ(now.at(name), content) << name;
    // The backups stay, so a restore can be repeated and later runs build on
    // them; the record of installed hats stays, empty.
    EXPECT_EQ(now.size(), original.size() + 5);
    EXPECT_EQ(test::readFile(game.where.installedSet()), "");
    EXPECT_TRUE(test::exists(game.where.backupMarker()));
    EXPECT_EQ(test::readFile(game.where.installLog()), log);
  }
}

TEST(Restore, BeforeAnyInstallRunThereIsNothingToRestore) {
  DemoInstall game;
  const test::Snapshot before = test::snapshot(game.scratch.path());
  auto restored = restoreOriginal(platformFileSystem(), game.where);
  ASSERT_FALSE(restored);
  EXPECT_NE(restored.message().find("no backup"), std::string::npos) << restored.message();
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));

  game.where.gameDir.clear();
  restored = restoreOriginal(platformFileSystem(), game.where);
  ASSERT_FALSE(restored);
  EXPECT_NE(restored.message().find("unknown"), std::string::npos) << restored.message();
}

// All or nothing: the table refused once (another program opened it just
// then) after the slots went back puts those slots back too: the table and
// every slot are as they were, and the table is named.
TEST(Restore, ATableThatCannotBeRestoredLeavesEveryFileAsItWas) {
  DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Pumpkin.xom"}));
  const test::Snapshot before = test::snapshot(game.scratch.path());
  test::FaultyFileSystem fs(platformFileSystem());
  int slotsReplaced = 0;
  bool refused = false;
  fs.failWhen([&](test::Op op, const std::string& p) {
    if (refused || op != test::Op::Replace) return false;
    if (p == game.where.slotModel(hatSlots()[0]) || p == game.where.slotModel(hatSlots()[1])) ++slotsReplaced;
    return refused = p == game.where.liveTable();
  });
  auto restored = restoreOriginal(fs, game.where);
  ASSERT_FALSE(restored);
  EXPECT_EQ(slotsReplaced, 2);  // Santa's and Pumpkin's slots went back first
  EXPECT_NE(restored.message().find("WormAttachments.xml could not be replaced, so nothing was changed"),
            std::string::npos)
      << restored.message();
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));
}

// A second copy of Brimwell (another program folder, so no marker) finds
// the backup the first one took and builds on it instead of overwriting it.
TEST(Backup, AnExistingBackupIsUsedWhateverTheMarkerSays) {
  DemoInstall game;
  const std::string gameDir = game.scratch.path() + kPathSeparator + "game";
  const test::Snapshot original = test::snapshot(gameDir);
  const std::string originalTable = test::readFile(game.where.liveTable());
  Locations second = game.where;
  second.appDir = game.scratch / "app2";
  std::filesystem::copy(test::pathOf(game.where.appDir), test::pathOf(second.appDir),
                        std::filesystem::copy_options::recursive);

  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Fez.xom"}));
  auto outcome = test::installQuietly(second, {"Wizard.xom"});
  ASSERT_TRUE(outcome) << outcome.message();
  EXPECT_EQ(test::readFile(game.where.backupTable()), originalTable);
  EXPECT_EQ(test::readFile(game.where.liveTable()), test::tableWith(originalTable, {"Wizard.xom"}));
  EXPECT_TRUE(test::exists(second.backupMarker()));

  auto restored = restoreOriginal(platformFileSystem(), game.where);
  ASSERT_TRUE(restored) << restored.message();
  const test::Snapshot now = test::snapshot(gameDir);
  for (const auto& [name, content] : original) EXPECT_EQ(now.at(name), content) << name;
}

// A backup that appears while a run works (written by anything that does
// not take the run lock) may hold another table: the run refuses rather than
// write over it.
TEST(Backup, ABackupThatAppearsDuringTheRunIsKept) {
  DemoInstall game;
  const std::string live = test::readFile(game.where.liveTable());
  test::FaultyFileSystem fs(platformFileSystem());
  bool appeared = false;
  fs.failWhen([&](test::Op op, const std::string& path) {
    // Once the run has read the live table as the one to back up.
    if (!appeared && op == test::Op::Close && path == game.where.liveTable()) {
      test::writeFile(game.where.backupTable(), "another table");
      appeared = true;
    }
    return false;
  });
  auto run = test::installQuietly(game.where, {"Santa.xom"}, fs);
  ASSERT_TRUE(appeared);
  ASSERT_FALSE(run);
  EXPECT_NE(run.message().find("backed up the game's table meanwhile"), std::string::npos) << run.message();
  EXPECT_EQ(test::readFile(game.where.backupTable()), "another table");
  EXPECT_EQ(test::readFile(game.where.liveTable()), live);
}

TEST(Restore, RefusesADamagedOrMissingBackupAndChangesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> backup;  // none: deleted
    const char* expected;
  };
  std::vector<Case> cases = {{"missing after an install run", std::nullopt, "WormAttachmentsBACKUP.xml) is missing"}};
  for (const test::BrokenTable& broken : test::brokenTables())
    cases.push_back({broken.what, broken.content, broken.expected});
  for (const Case& c : cases) {
    DemoInstall game;
    ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Pumpkin.xom"}));
    if (c.backup)
      test::writeFile(game.where.backupTable(), *c.backup);
    else
      std::filesystem::remove(test::pathOf(game.where.backupTable()));
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto restored = restoreOriginal(platformFileSystem(), game.where);
    ASSERT_FALSE(restored) << c.what;
    EXPECT_NE(restored.message().find(c.expected), std::string::npos) << c.what << ": " << restored.message();
    EXPECT_NE(restored.message().find("WormAttachmentsBACKUP.xml"), std::string::npos) << restored.message();
    EXPECT_EQ(restored.message().find("still the originals"), std::string::npos) << restored.message();
    EXPECT_EQ(test::snapshot(game.scratch.path()), before) << c.what;
  }
}

TEST(Backup, TwoGameFoldersKeepTheirOwnBackupsAndHats) {
  DemoInstall game;
  const Locations inA = game.where;
  const Locations inB{inA.appDir, game.scratch / "second game"};
  ASSERT_TRUE(demo::makeGame(inB.gameDir, 50000));  // a table unlike A's
  const std::string tableA = test::readFile(inA.liveTable()), tableB = test::readFile(inB.liveTable());
  ASSERT_NE(tableA, tableB);
  const test::Snapshot originalB = test::snapshot(inB.gameDir);

  ASSERT_TRUE(test::installQuietly(inA, {"Santa.xom"}));
  EXPECT_EQ(test::readFile(inA.backupMarker()), inA.gameDir);
  const test::Snapshot withSantaA = test::snapshot(inA.gameDir);

  // Switched to B: its backup is taken on its first run, from B's own table.
  auto inB1 = test::installQuietly(inB, {"Halo.xom", "Fez.xom"});
  ASSERT_TRUE(inB1) << inB1.message();
  EXPECT_EQ(test::readFile(inB.backupTable()), tableB);
  EXPECT_EQ(test::readFile(inB.backupMarker()), inB.gameDir);
  EXPECT_EQ(test::readFile(inB.slotModel(hatSlots()[1])), demo::hatModel("Fez.xom"));
  auto restoredB = restoreOriginal(platformFileSystem(), inB);
  ASSERT_TRUE(restoredB) << restoredB.message();
  test::Snapshot nowB = test::snapshot(inB.gameDir);
  for (const auto& [name, content] : originalB) EXPECT_EQ(nowB.at(name), content) << name;
  EXPECT_EQ(test::snapshot(inA.gameDir), withSantaA);  // nothing of A was touched

  // Back to A: its backup is used, not taken again from its changed table.
  ASSERT_TRUE(test::installQuietly(inA, {"Pumpkin.xom"}));
  EXPECT_EQ(test::readFile(inA.backupTable()), tableA);
  const std::string liveA = test::readFile(inA.liveTable());
  EXPECT_EQ(liveA.find("Santa"), std::string::npos);  // rebuilt from the backup, as every run
  EXPECT_NE(liveA.find("Pumpkin"), std::string::npos);
  EXPECT_EQ(test::readFile(inA.slotModel(hatSlots()[0])), demo::hatModel("Pumpkin.xom"));
  EXPECT_EQ(test::readFile(inA.slotModelBackup(hatSlots()[0])), demo::slotModel(hatSlots()[0]));
  EXPECT_EQ(test::readFile(inB.liveTable()), tableB);
}

TEST(Backup, AnEmptyMarkerBelongsToTheFolderInUse) {
  DemoInstall game;
  const std::string original = test::readFile(game.where.liveTable());
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
  test::writeFile(game.where.backupMarker(), "");  // as earlier versions wrote it
  ASSERT_TRUE(test::installQuietly(game.where, {"Halo.xom"}));
  EXPECT_EQ(test::readFile(game.where.backupTable()), original);
  EXPECT_EQ(test::readFile(game.where.backupMarker()), "");  // left as it is

  // A marker of another folder, where this one has no backup: taken now,
  // from the game's own table.
  std::filesystem::remove(test::pathOf(game.where.backupTable()));
  test::writeFile(game.where.backupMarker(), game.scratch / "elsewhere");
  test::writeFile(game.where.liveTable(), original);  // as a repair of the game leaves it
  ASSERT_TRUE(test::installQuietly(game.where, {"Fez.xom"}));
  EXPECT_EQ(test::readFile(game.where.backupTable()), original);
  EXPECT_EQ(test::readFile(game.where.backupMarker()), game.where.gameDir);
}

// With the backup gone, a table that holds Brimwell's hats is never taken
// for the original, whatever the marker says: a restore would leave them in.
TEST(Backup, ATableWithBrimwellsHatsIsNotBackedUp) {
  const char* const markers[] = {"missing", "of another folder"};
  for (const char* marker : markers) {
    DemoInstall game;
    ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Pilot.new.xom"}));
    std::filesystem::remove(test::pathOf(game.where.backupTable()));
    if (std::string_view(marker) == "missing")
      std::filesystem::remove(test::pathOf(game.where.backupMarker()));
    else
      test::writeFile(game.where.backupMarker(), game.scratch / "elsewhere");
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto outcome = test::installQuietly(game.where, {"Santa.xom", "Fez.xom"});
    ASSERT_FALSE(outcome) << marker;
    const std::string& m = outcome.message();
    EXPECT_NE(m.find("WormAttachments.xml already holds hats that Brimwell added: Santa, Pilot (slots 1, 2)"),
              std::string::npos)
        << marker << ": " << m;
    EXPECT_NE(m.find("repair the game's installation"), std::string::npos) << m;
    EXPECT_EQ(m.find("rename"), std::string::npos) << m;  // the player's hats are not to blame
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << marker;
  }
}

// The marker keeps the game's folder absolute, so that a run started from
// another folder reads it the same; one written relative counts from the
// program's folder, and one folder under another name is the same folder.
TEST(Backup, TheMarkerNamesTheGameWhereverTheRunStarts) {
  {
    DemoInstall game;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(test::pathOf(game.scratch.path()));
    auto installed = test::installQuietly(Locations{game.where.appDir, "game"}, {"Santa.xom"});
    std::filesystem::current_path(here);
    ASSERT_TRUE(installed) << installed.message();
    const std::string marked = test::readFile(game.where.backupMarker());
    EXPECT_TRUE(isAbsolutePath(marked)) << marked;
    EXPECT_TRUE(std::filesystem::equivalent(test::pathOf(marked), test::pathOf(game.where.gameDir))) << marked;
  }
  struct Case {
    const char* name;
    std::string (*marker)(const DemoInstall&);
  };
  const Case cases[] = {
      {"relative to the program's folder",
       [](const DemoInstall&) { return ".." + std::string(1, kPathSeparator) + "game"; }},
      {"with a separator more", [](const DemoInstall& g) { return g.where.gameDir + kPathSeparator; }},
#ifndef _WIN32
      {"through a link",
       [](const DemoInstall& g) {
         const std::string link = g.scratch / "game-link";
         std::filesystem::create_directory_symlink(test::pathOf(g.where.gameDir), test::pathOf(link));
         return link;
       }},
#endif
  };
  for (const Case& c : cases) {
    DemoInstall game;
    const std::string original = test::readFile(game.where.liveTable());
    ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"})) << c.name;
    const std::string marker = c.marker(game);
    test::writeFile(game.where.backupMarker(), marker);
    // Read as another folder's marker, the run would keep the backup but
    // write its own marker.
    ASSERT_TRUE(test::installQuietly(game.where, {"Halo.xom"})) << c.name;
    EXPECT_EQ(test::readFile(game.where.backupMarker()), marker) << c.name;
    EXPECT_TRUE(test::readFile(game.where.backupTable()) == original) << c.name;
  }
}

}  // namespace
}  // namespace brimwell

#include <gtest/gtest.h>

#include "attachments/install_run.h"
#include "fileio/paths.h"
#include "gamefiles/backup.h"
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
    // The backups stay, so a restore can be repeated and later runs build on them.
    EXPECT_EQ(now.size(), original.size() + 4);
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

TEST(Restore, ASlotThatCannotBeRestoredIsReportedAfterTheOthers) {
  DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom", "Pumpkin.xom"}));
  test::FaultyFileSystem fs(platformFileSystem());
  const std::string firstSlot = game.where.slotModel(hatSlots()[0]);
  fs.failWhen([&](test::Op op, const std::string& p) { return op == test::Op::Replace && p == firstSlot; });
  auto restored = restoreOriginal(fs, game.where);
  ASSERT_FALSE(restored);
  EXPECT_NE(restored.message().find("B06_Det_Detail05.xom"), std::string::npos) << restored.message();
  EXPECT_EQ(test::readFile(game.where.liveTable()), test::readFile(game.where.backupTable()));
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[1])), demo::slotModel(hatSlots()[1]));
}

TEST(Backup, IsTakenOnceUnlessTheMarkerIsDeletedByHand) {
  DemoInstall game;
  const std::string original = test::readFile(game.where.liveTable());
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
  const std::string withSanta = test::readFile(game.where.liveTable());
  ASSERT_TRUE(test::installQuietly(game.where, {"Halo.xom"}));
  EXPECT_EQ(test::readFile(game.where.backupTable()), original);

  // Without the marker the next run backs up the live table as it is then.
  const std::string withHalo = test::readFile(game.where.liveTable());
  std::filesystem::remove(test::pathOf(game.where.backupMarker()));
  ASSERT_TRUE(test::installQuietly(game.where, {"Fez.xom"}));
  EXPECT_EQ(test::readFile(game.where.backupTable()), withHalo);
  EXPECT_NE(withSanta, withHalo);
}

}  // namespace
}  // namespace brimwell

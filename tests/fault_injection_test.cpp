// Makes every single file operation of a complete install run of 17 hats,
// and of a restore, fail in turn, on a first run (the backup still to be
// taken) and on a later one, and checks after each failure that nothing is
// half-written or lost and that a clean run then puts everything right.
#include <gtest/gtest.h>

#include <algorithm>

#include "attachments/attachment_table.h"
#include "attachments/hat_entries.h"
#include "attachments/install_run.h"
#include "fileio/paths.h"
#include "gamefiles/backup.h"
#include "selection/hat_name.h"
#include "tests/game_invariants.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::FaultyFileSystem;
using test::Snapshot;
using test::expectConsistent;
using test::firstHats;
using test::hasTemporaryFiles;
using test::kBackupKey;
using test::kLiveKey;
using test::tableWith;

std::string key(std::string_view backslashed) { return test::gameKey(backslashed); }

std::string logOf(const std::vector<std::string>& selection, std::size_t records) {
  std::string log;
  for (std::size_t i = 0; i < records; ++i) log += formatLogRecord(Extract(selection[i]), test::fixedTime());
  return log;
}

// The real file system without its fsyncs, for the runs around the failing one.
FileSystem& quickFs() {
  static FaultyFileSystem fs(platformFileSystem());
  return fs;
}

class FaultSweep : public testing::TestWithParam<bool> {};

TEST_P(FaultSweep, InstallOfSeventeenHats) {
#ifdef _WIN32
  GTEST_SKIP() << "thousands of runs take too long under Wine; the three-hat sweep covers Windows";
#endif
  const bool firstRun = GetParam();
  const std::vector<std::string> earlier = firstHats(5);
  std::vector<std::string> selection = firstHats(18);
  selection.erase(selection.begin() + 2);  // another order than the earlier run's
  std::reverse(selection.begin(), selection.end());
  selection.resize(17);
  std::vector<std::string> goalSlots;
  for (const std::string& e : selection) goalSlots.push_back(demo::hatModel(e));

  long n = 1;
  for (;; ++n) {
    DemoInstall game;
    const std::string original = test::readFile(game.where.liveTable());
    if (!firstRun) {
      ASSERT_TRUE(test::installQuietly(game.where, earlier, quickFs()));
    }
    const Snapshot before = test::snapshot(game.scratch.path());
    const std::string goal = tableWith(original, selection);

    FaultyFileSystem fs(platformFileSystem());
    fs.failAt(n);
    auto outcome = test::installQuietly(game.where, selection, fs);
    if (fs.operations() < n) break;
    const std::string where = fs.failedOperation();
    const Snapshot after = test::snapshot(game.scratch.path());

    expectConsistent(before, after, original, goal, goalSlots, where);
    const std::string logBefore = before.count("app/log.txt") ? before.at("app/log.txt") : "";
    const std::string log = after.count("app/log.txt") ? after.at("app/log.txt") : "";
    bool whole = false;
    for (std::size_t k = 0; k <= selection.size() && !whole; ++k) whole = log == logBefore + logOf(selection, k);
    EXPECT_TRUE(whole) << where << ": the log holds part of a record";
    const bool reported = !outcome || !outcome->failedCopies.empty();
    if (!reported) {  // a failure the run could step over must leave the whole result
      EXPECT_EQ(after.at(kLiveKey), goal) << where;
      for (std::size_t i = 0; i < selection.size(); ++i)
        EXPECT_EQ(after.at(key(hatSlots()[i].modelFile)), goalSlots[i]) << where;
      EXPECT_FALSE(hasTemporaryFiles(after)) << where;
    }

    ASSERT_TRUE(test::installQuietly(game.where, selection, quickFs())) << where;
    const Snapshot healed = test::snapshot(game.scratch.path());
    EXPECT_EQ(healed.at(kLiveKey), goal) << where;
    EXPECT_EQ(healed.at(kBackupKey), original) << where;
    for (std::size_t i = 0; i < selection.size(); ++i)
      EXPECT_EQ(healed.at(key(hatSlots()[i].modelFile)), goalSlots[i]) << where;
    EXPECT_FALSE(hasTemporaryFiles(healed)) << where;
    if (HasFailure()) break;  // one broken invariant tells enough
  }
  EXPECT_GT(n, 400) << "a run of 17 hats makes hundreds of file operations";
}

TEST_P(FaultSweep, Restore) {
  const bool afterTwoRuns = !GetParam();  // "FirstRun": restore after the first install run only
  const std::vector<std::string> selection = firstHats(afterTwoRuns ? 4 : 2);
  long n = 1;
  for (;; ++n) {
    DemoInstall game;
    const std::string original = test::readFile(game.where.liveTable());
    ASSERT_TRUE(test::installQuietly(game.where, selection, quickFs()));
    if (afterTwoRuns) {
      ASSERT_TRUE(test::installQuietly(game.where, firstHats(3), quickFs()));
    }
    const Snapshot before = test::snapshot(game.scratch.path());
    std::vector<std::string> originals;
    for (const HatSlot& slot : hatSlots()) originals.push_back(demo::slotModel(slot));

    FaultyFileSystem fs(platformFileSystem());
    fs.failAt(n);
    auto restored = restoreOriginal(fs, game.where);
    if (fs.operations() < n) break;
    const std::string where = fs.failedOperation();
    const Snapshot after = test::snapshot(game.scratch.path());
    expectConsistent(before, after, original, original, originals, where);
    EXPECT_EQ(after.count("app/log.txt") ? after.at("app/log.txt") : "", before.at("app/log.txt")) << where;
    if (restored) {  // a restore that reports success has put back every file of the game
      EXPECT_EQ(after.at(kLiveKey), original) << where;
      for (const HatSlot& slot : hatSlots()) EXPECT_EQ(after.at(key(slot.modelFile)), demo::slotModel(slot)) << where;
      EXPECT_FALSE(hasTemporaryFiles(after)) << where;
    }

    ASSERT_TRUE(restoreOriginal(quickFs(), game.where)) << where;
    const Snapshot healed = test::snapshot(game.scratch.path());
    EXPECT_EQ(healed.at(kLiveKey), original) << where;
    for (const HatSlot& slot : hatSlots()) EXPECT_EQ(healed.at(key(slot.modelFile)), demo::slotModel(slot)) << where;
    EXPECT_FALSE(hasTemporaryFiles(healed)) << where;
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 20);
}

INSTANTIATE_TEST_SUITE_P(FirstAndLaterRuns, FaultSweep, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("FirstRun") : std::string("LaterRun");
                         });

}  // namespace
}  // namespace brimwell

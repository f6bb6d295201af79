// Makes every single file operation of a complete install run (of 3 hats
// and of 17), and of a restore, fail in turn, on a first run (the backup
// still to be taken) and on a later one, and checks after each failure that
// a run that failed changed nothing, one that succeeded changed everything,
// and that a clean run then puts everything right.
#include <gtest/gtest.h>

#include <algorithm>

#include "jobs/install.h"
#include "catalogue/hat_name.h"
#include "game/install_log.h"
#include "game/backup.h"
#include "jobs/restore.h"
#include "catalogue/installed_set.h"
#include "tests/game_invariants.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::expectConsistent;
using test::FaultyFileSystem;
using test::firstHats;
using test::hasTemporaryFiles;
using test::kBackupKey;
using test::kLiveKey;
using test::logOf;
using test::Snapshot;
using test::tableWith;

// The real file system without its fsyncs, for the runs around the failing one.
FileSystem& quickFs() {
  static FaultyFileSystem fs(platformFileSystem());
  return fs;
}

struct InstallSweep {
  bool firstRun;  // the backup still to be taken, or a run after another one
  std::size_t hats;
  long leastOperations;  // a run of that many hats makes at least this many
};

void PrintTo(const InstallSweep& s, std::ostream* out) {
  *out << (s.firstRun ? "first run of " : "later run of ") << s.hats << " hats";
}

const std::string kRecordKey = "game/data/Tweak/BrimwellInstalledHats.txt";

class FaultSweep : public testing::TestWithParam<InstallSweep> {};

TEST_P(FaultSweep, Install) {
  const InstallSweep sweep = GetParam();
#ifdef _WIN32
  if (sweep.hats > 3) GTEST_SKIP() << "thousands of runs take too long under Wine; the three-hat sweep covers Windows";
#endif
  const std::vector<std::string> earlier = firstHats(5);
  // Hats of the earlier run in other slots, and others.
  std::vector<std::string> selection = firstHats(18);
  selection.erase(selection.begin() + 2);
  std::reverse(selection.begin(), selection.end());
  selection.erase(selection.begin(), selection.end() - static_cast<long>(sweep.hats));
  std::vector<std::string> goalSlots;
  for (const std::string& e : selection) goalSlots.push_back(demo::hatModel(e));
  // Slots the earlier run used and this one does not get the game's model back.
  for (std::size_t i = selection.size(); i < hatSlots().size(); ++i)
    goalSlots.push_back(demo::slotModel(hatSlots()[i]));

  long n = 1;
  for (;; ++n) {
    DemoInstall game;
    const std::string original = test::readFile(game.where.liveTable());
    if (!sweep.firstRun) {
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
    // The run's records: the earlier hats it takes out, then the hats it adds.
    std::vector<std::string> records;
    if (!sweep.firstRun)
      for (const std::string& e : earlier)
        if (std::find(selection.begin(), selection.end(), e) == selection.end())
          records.push_back(formatLogRecord(Extract(e), test::fixedTime(), HatLogEvent::Removed));
    for (const std::string& e : selection) records.push_back(logOf({e}));
    // A run that could not read the table it replaces tells only the hats it
    // adds, and says so.
    const bool removedUnknown = outcome && std::any_of(outcome->notes.begin(), outcome->notes.end(), [](auto& note) {
      return note.rfind(kRemovedHatsNotLogged, 0) == 0;
    });
    if (removedUnknown)
      records.erase(std::remove_if(records.begin(), records.end(),
                                   [](auto& r) { return r.find(" has been removed. ") != std::string::npos; }),
                    records.end());
    bool whole = false;
    std::string wholeLog = logBefore;
    for (std::size_t k = 0; k <= records.size() && !whole; ++k) {
      whole = log == wholeLog;
      if (k < records.size()) wholeLog += records[k];
    }
    EXPECT_TRUE(whole) << where << ": the log holds part of a record";
    if (after.at(kLiveKey) != goal) {
      EXPECT_EQ(log, logBefore) << where << ": log records for a table that was not saved";
    }
    if (after.count(kRecordKey)) {
      const std::string& record = after.at(kRecordKey);
      EXPECT_TRUE((before.count(kRecordKey) && record == before.at(kRecordKey)) ||
                  record == installedSetText(selection))
          << where << ": half a record of installed hats";
    }
    if (!outcome) {  // all or nothing: a run that failed changed no file
      EXPECT_TRUE(test::sameFiles(before, after)) << where << ": " << outcome.message();
    } else {  // and one that succeeded changed every file of the game
      EXPECT_EQ(after.at(kLiveKey), goal) << where;
      for (std::size_t i = 0; i < goalSlots.size(); ++i)
        EXPECT_EQ(after.at(test::gameKey(hatSlots()[i].modelFile)), goalSlots[i]) << where;
      EXPECT_FALSE(hasTemporaryFiles(after)) << where;
    }

    ASSERT_TRUE(test::installQuietly(game.where, selection, quickFs())) << where;
    const Snapshot healed = test::snapshot(game.scratch.path());
    EXPECT_EQ(healed.at(kLiveKey), goal) << where;
    EXPECT_EQ(healed.at(kBackupKey), original) << where;
    EXPECT_EQ(healed.at(kRecordKey), installedSetText(selection)) << where;
    for (std::size_t i = 0; i < goalSlots.size(); ++i)
      EXPECT_EQ(healed.at(test::gameKey(hatSlots()[i].modelFile)), goalSlots[i]) << where;
    EXPECT_FALSE(hasTemporaryFiles(healed)) << where;
    if (HasFailure()) break;  // one broken invariant tells enough
  }
  EXPECT_GT(n, sweep.leastOperations) << "every operation of the run should have had its turn";
}

INSTANTIATE_TEST_SUITE_P(ThreeAndSeventeenHats, FaultSweep,
                         testing::Values(InstallSweep{true, 3, 80}, InstallSweep{false, 3, 80},
                                         InstallSweep{true, 17, 400}, InstallSweep{false, 17, 400}),
                         [](const testing::TestParamInfo<InstallSweep>& param) {
                           return std::string(param.param.firstRun ? "FirstRunOf" : "LaterRunOf") +
                                  std::to_string(param.param.hats) + "Hats";
                         });

class RestoreFaultSweep : public testing::TestWithParam<bool> {};

TEST_P(RestoreFaultSweep, Restore) {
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
    if (!restored) {  // all or nothing
      EXPECT_TRUE(test::sameFiles(before, after)) << where << ": " << restored.message();
    } else {  // a restore that reports success has put back every file of the game
      EXPECT_EQ(after.at(kLiveKey), original) << where;
      for (const HatSlot& slot : hatSlots())
        EXPECT_EQ(after.at(test::gameKey(slot.modelFile)), demo::slotModel(slot)) << where;
      EXPECT_FALSE(hasTemporaryFiles(after)) << where;
    }

    ASSERT_TRUE(restoreOriginal(quickFs(), game.where)) << where;
    const Snapshot healed = test::snapshot(game.scratch.path());
    EXPECT_EQ(healed.at(kLiveKey), original) << where;
    for (const HatSlot& slot : hatSlots())
      EXPECT_EQ(healed.at(test::gameKey(slot.modelFile)), demo::slotModel(slot)) << where;
    EXPECT_FALSE(hasTemporaryFiles(healed)) << where;
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 20);
}

INSTANTIATE_TEST_SUITE_P(FirstAndLaterRuns, RestoreFaultSweep, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("FirstRun") : std::string("LaterRun");
                         });

}  // namespace
}  // namespace brimwell

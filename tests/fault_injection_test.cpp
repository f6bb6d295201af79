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
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::FaultyFileSystem;
using test::Snapshot;

const std::string kLive = "game/data/Tweak/WormAttachments.xml";
const std::string kBackup = "game/data/Tweak/WormAttachmentsBACKUP.xml";

std::vector<std::string> firstHats(std::size_t n) {
  const auto& all = demo::catalogueFiles();
  return {all.begin(), all.begin() + static_cast<long>(n)};
}

std::string key(std::string_view backslashed) {
  std::string k = "game" + std::string(backslashed);
  std::replace(k.begin(), k.end(), '\\', '/');
  return k;
}

std::string tableWith(const std::string& pristine, const std::vector<std::string>& selection) {
  auto table = AttachmentTable::load(pristine, "table");
  for (std::size_t i = 0; i < selection.size(); ++i) {
    HatEntries e = hatEntries(Extract(selection[i]), hatSlots()[i]);
    for (const XmlElement& x : e.dataBank) table->appendToDataBank(x);
    for (const XmlElement& x : e.objectList) table->appendToObjectList(x);
  }
  return table->saved();
}

std::string logOf(const std::vector<std::string>& selection, std::size_t records) {
  std::string log;
  for (std::size_t i = 0; i < records; ++i) log += formatLogRecord(Extract(selection[i]), test::fixedTime());
  return log;
}

bool hasTemporaryFiles(const Snapshot& files) {
  return std::any_of(files.begin(), files.end(),
                     [](const auto& f) { return f.first.find(".brimwell-tmp") != std::string::npos; });
}

Result<InstallOutcome> install(FileSystem& fs, const Locations& where, const std::vector<std::string>& selection) {
  InstallObserver quiet;
  return AddHat(fs, where, selection, quiet, test::fixedTime);
}

// The real file system without its fsyncs, for the runs around the failing one.
FileSystem& quickFs() {
  static FaultyFileSystem fs(platformFileSystem());
  return fs;
}

// The game's files are each either as before or as they should become; the
// game's originals (table backup, kept slot models) are never damaged.
void expectConsistent(const Snapshot& before, const Snapshot& after, const std::string& original,
                      const std::string& goal, const std::vector<std::string>& goalSlots, const std::string& where) {
  const std::string& live = after.at(kLive);
  EXPECT_TRUE(live == before.at(kLive) || live == goal) << where << ": half a table";
  if (after.count(kBackup)) {
    EXPECT_EQ(after.at(kBackup), original) << where << ": backup damaged";
  }
  if (after.count("app/backup.cfg")) {
    EXPECT_TRUE(after.count(kBackup)) << where << ": marker without backup";
  }
  for (std::size_t i = 0; i < hatSlots().size(); ++i) {
    const HatSlot& slot = hatSlots()[i];
    const std::string s = key(slot.modelFile), kept = backupPathFor(s);
    const std::string& now = after.at(s);
    EXPECT_TRUE(now == before.at(s) || (i < goalSlots.size() && now == goalSlots[i])) << where << ": " << s;
    if (after.count(kept)) {
      EXPECT_EQ(after.at(kept), demo::slotModel(slot)) << where << ": kept model damaged";
    }
    if (now != demo::slotModel(slot)) {
      EXPECT_TRUE(after.count(kept)) << where << ": game model lost, " << s;
    }
  }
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
      ASSERT_TRUE(install(quickFs(), game.where, earlier));
    }
    const Snapshot before = test::snapshot(game.scratch.path());
    const std::string goal = tableWith(original, selection);

    FaultyFileSystem fs(platformFileSystem());
    fs.failAt(n);
    auto outcome = install(fs, game.where, selection);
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
      EXPECT_EQ(after.at(kLive), goal) << where;
      for (std::size_t i = 0; i < selection.size(); ++i)
        EXPECT_EQ(after.at(key(hatSlots()[i].modelFile)), goalSlots[i]) << where;
      EXPECT_FALSE(hasTemporaryFiles(after)) << where;
    }

    ASSERT_TRUE(install(quickFs(), game.where, selection)) << where;
    const Snapshot healed = test::snapshot(game.scratch.path());
    EXPECT_EQ(healed.at(kLive), goal) << where;
    EXPECT_EQ(healed.at(kBackup), original) << where;
    for (std::size_t i = 0; i < selection.size(); ++i)
      EXPECT_EQ(healed.at(key(hatSlots()[i].modelFile)), goalSlots[i]) << where;
    EXPECT_FALSE(hasTemporaryFiles(healed)) << where;
    if (HasFailure()) break;  // one broken invariant tells enough
  }
  EXPECT_GT(n, 400) << "a run of 17 hats makes hundreds of file operations";
}

TEST_P(FaultSweep, Restore) {
  const bool afterTwoRuns = GetParam();
  const std::vector<std::string> selection = firstHats(afterTwoRuns ? 4 : 2);
  long n = 1;
  for (;; ++n) {
    DemoInstall game;
    const std::string original = test::readFile(game.where.liveTable());
    ASSERT_TRUE(install(quickFs(), game.where, selection));
    if (afterTwoRuns) {
      ASSERT_TRUE(install(quickFs(), game.where, firstHats(3)));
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
    if (restored) {
      EXPECT_EQ(after.at(kLive), original) << where;
      EXPECT_FALSE(hasTemporaryFiles(after)) << where;
    }

    ASSERT_TRUE(restoreOriginal(quickFs(), game.where)) << where;
    const Snapshot healed = test::snapshot(game.scratch.path());
    EXPECT_EQ(healed.at(kLive), original) << where;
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

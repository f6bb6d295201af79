// Two install runs of the real brimwell-cli on one game at the same moment:
// whichever wins, the game's table is always one the game can read, and the
// backup stays the game's original.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "attachments/attachment_table.h"
#include "tests/game_invariants.h"
#include "tests/real_program.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

int exitStatusOf(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConcurrentRuns, TwoProgramsOnOneGameNeverLeaveATableTheGameCannotRead) {
  const std::vector<std::string> first = test::firstHats(17);
  std::vector<std::string> second = first;
  std::reverse(second.begin(), second.end());
  for (int round = 0; round < 12; ++round) {
    test::DemoInstall game;
    // A table of some size, so that the two runs' writes overlap.
    demo::writeFixtureFile(game.where.liveTable(), demo::attachmentTable(2 << 20));
    const std::string original = test::readFile(game.where.liveTable());
    if (round % 2) {  // later runs too: the backup is taken already
      ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
    }

    const pid_t a = test::startRealCli(test::installArgs(game.where, first)), b = test::startRealCli(test::installArgs(game.where, second));
    const int statusA = exitStatusOf(a), statusB = exitStatusOf(b);
    const std::string where = "round " + std::to_string(round);
    EXPECT_TRUE(statusA == 0 || statusB == 0) << where;
    EXPECT_TRUE(statusA == 0 || statusA == 1) << where;
    EXPECT_TRUE(statusB == 0 || statusB == 1) << where;

    const std::string live = test::readFile(game.where.liveTable());
    EXPECT_TRUE(AttachmentTable::load(live, "live").ok()) << where << ": the table does not parse";
    EXPECT_TRUE(live == test::tableWith(original, first) || live == test::tableWith(original, second))
        << where << ": the table is neither run's";
    EXPECT_EQ(test::readFile(game.where.backupTable()), original) << where;
    for (const HatSlot& slot : hatSlots())
      EXPECT_EQ(test::readFile(game.where.slotModelBackup(slot)), demo::slotModel(slot)) << where << " " << slot.label;
    EXPECT_FALSE(test::hasTemporaryFiles(test::snapshot(game.scratch.path()))) << where;
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace brimwell
#endif

// Two install runs of the real brimwell-cli on one game: one run at a time.
// A run that starts while another is under way is refused with the busy
// words and changes nothing; the game ends up with one run's table and that
// same run's model in every slot, and the backup stays the game's original.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <algorithm>

#include "game/attachment_table.h"
#include "tests/game_invariants.h"
#include "tests/real_program.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

const std::string kBusy = "Another Brimwell run is changing the game's files. Try again when it has finished.";

// Whether every slot holds the catalogue model of `selection`'s hat for it.
testing::AssertionResult slotsHold(const Locations& where, const std::vector<std::string>& selection) {
  for (std::size_t i = 0; i < selection.size(); ++i) {
    const HatSlot& slot = hatSlots()[i];
    if (test::readFile(where.slotModel(slot)) != test::readFile(where.catalogueModel(selection[i])))
      return testing::AssertionFailure() << "slot " << slot.label << " does not hold " << selection[i];
  }
  return testing::AssertionSuccess();
}

struct TwoRuns {
  std::vector<std::string> first = test::firstHats(17), second;
  TwoRuns() : second(first.rbegin(), first.rend()) {}
};

// The second run starts while the first is held just before it puts its
// first file in place: the second is refused, then the first completes.
TEST(ConcurrentRuns, ARunStartedDuringAnotherIsRefusedAndTheOtherCompletes) {
  const TwoRuns runs;
  for (bool laterRun : {false, true}) {  // a later run has its backup taken already
    SCOPED_TRACE(laterRun ? "a later run" : "the first run");
    test::DemoInstall game;
    const std::string pristine = test::readFile(game.where.liveTable());
    if (laterRun) {
      ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
    }

    test::HeldCli holder(test::installArgs(game.where, runs.first), game.scratch / "first.txt");
    ASSERT_TRUE(holder.held()) << "the first run did not stop before its first rename";
    const test::Snapshot during = test::snapshot(game.where.gameDir);
    const std::string said = game.scratch / "second.txt";
    EXPECT_EQ(test::exitStatusOf(test::startRealCli(test::installArgs(game.where, runs.second), said)), 1);
    EXPECT_NE(test::readFile(said).find(kBusy), std::string::npos) << test::readFile(said);
    EXPECT_TRUE(test::sameFiles(during, test::snapshot(game.where.gameDir))) << "the refused run changed the game";

    EXPECT_EQ(holder.finish(), 0) << test::readFile(game.scratch / "first.txt");
    EXPECT_EQ(test::readFile(game.where.liveTable()), test::tableWith(pristine, runs.first));
    EXPECT_TRUE(slotsHold(game.where, runs.first));
    EXPECT_EQ(test::readFile(game.where.backupTable()), pristine);
    EXPECT_FALSE(test::hasTemporaryFiles(test::snapshot(game.scratch.path())));
  }
}

// Both started at once, however they meet: each succeeds or is refused with
// the busy words, one succeeds, and the game holds the winner's table with
// the winner's models in every slot.
TEST(ConcurrentRuns, TwoProgramsStartedAtOnceLeaveOneRunsTableAndModels) {
  const TwoRuns runs;
  for (int round = 0; round < 8; ++round) {
    const std::string where = "round " + std::to_string(round);
    test::DemoInstall game;
    // A table of some size, so that the two runs' writes overlap.
    demo::writeFixtureFile(game.where.liveTable(), demo::attachmentTable(2 << 20));
    const std::string original = test::readFile(game.where.liveTable());
    if (round % 2) {  // later runs too: the backup is taken already
      ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
    }
    const std::string saidA = game.scratch / "a.txt", saidB = game.scratch / "b.txt";
    const pid_t a = test::startRealCli(test::installArgs(game.where, runs.first), saidA);
    const pid_t b = test::startRealCli(test::installArgs(game.where, runs.second), saidB);
    const int statusA = test::exitStatusOf(a), statusB = test::exitStatusOf(b);
    for (const auto& [status, said] : {std::pair{statusA, saidA}, std::pair{statusB, saidB}})
      EXPECT_TRUE(status == 0 || (status == 1 && test::readFile(said).find(kBusy) != std::string::npos))
          << where << ": exit " << status << ": " << test::readFile(said);
    EXPECT_TRUE(statusA == 0 || statusB == 0) << where;

    const std::string live = test::readFile(game.where.liveTable());
    EXPECT_TRUE(AttachmentTable::load(live, "live").ok()) << where << ": the table does not parse";
    const bool firstWon = live == test::tableWith(original, runs.first);
    EXPECT_TRUE(firstWon || live == test::tableWith(original, runs.second)) << where << ": the table is neither run's";
    EXPECT_TRUE(slotsHold(game.where, firstWon ? runs.first : runs.second))
        << where << ": the models are not the table's run's";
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

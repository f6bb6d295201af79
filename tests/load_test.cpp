// Many install runs in a row on one game: every run must succeed and add
// exactly one log record per hat. Built with AddressSanitizer, its leak
// checker then also proves that runs leave nothing behind in memory.
#include <gtest/gtest.h>

#include "jobs/install.h"
#include "tests/game_invariants.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

TEST(Load, AThousandInstallRunsInARow) {
#ifdef _WIN32
  GTEST_SKIP() << "a thousand runs take too long under Wine";
#endif
  test::DemoInstall game;
  const std::string original = test::readFile(game.where.liveTable());
  InstallObserver quiet;
  std::size_t records = 0;
  std::vector<std::string> before;
  for (int run = 0; run < 1000; ++run) {
    // The selection changes from run to run, so every slot is used.
    std::vector<std::string> hats = test::firstHats(17);
    std::rotate(hats.begin(), hats.begin() + run % 17, hats.end());
    hats.resize(1 + run % 5);
    auto outcome = AddHat(platformFileSystem(), game.where, hats, quiet, test::fixedTime);
    ASSERT_TRUE(outcome) << "run " << run << ": " << outcome.message();
    ASSERT_TRUE(outcome->notes.empty()) << "run " << run;
    // One record per hat added, and one per hat of the run before it took out.
    for (const std::string& hat : before)
      if (std::find(hats.begin(), hats.end(), hat) == hats.end()) ++records;
    records += hats.size();
    before = hats;
    if (run % 100 == 99) {
      const std::string log = test::readFile(game.where.installLog());
      ASSERT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), records) << "run " << run;
      ASSERT_TRUE(test::logHoldsWholeRecords(log));
      ASSERT_EQ(test::readFile(game.where.liveTable()), test::tableWith(original, hats));
    }
  }
  EXPECT_FALSE(test::hasTemporaryFiles(test::snapshot(game.scratch.path())));
}

}  // namespace
}  // namespace brimwell

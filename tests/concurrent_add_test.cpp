// Two "add"s of the real brimwell-cli on one game at the same moment: each
// reads the hats the game has and installs them with its own. Whichever
// wins, no hat is lost: either both are added, or one is refused with the
// run lock's text and the game has the other.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <unistd.h>

#include "game/attachment_table.h"
#include "game/table_hats.h"
#include "jobs/run_lock.h"
#include "tests/real_program.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

std::vector<std::string> hatsOfTheGame(const Locations& where) {
  std::vector<std::string> hats;
  auto table = AttachmentTable::load(test::readFile(where.liveTable()), "live");
  EXPECT_TRUE(table) << table.message();
  if (table)
    for (const TableHat& hat : hatsOfBrimwell(*table)) hats.push_back(hat.hatName);
  return hats;
}

TEST(ConcurrentChanges, TwoAddsAtOnceKeepBothHatsOrRefuseOneWithTheLockText) {
  for (int round = 0; round < 24; ++round) {
    test::DemoInstall game;
    // A table of some size, so that reading the hats the game has takes a
    // while; the second program starts a little later each round, so that
    // its reading meets each step of the first one's run.
    demo::writeFixtureFile(game.where.liveTable(), demo::attachmentTable(2 << 20));
    ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
    const std::vector<std::string> base = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "add"};
    auto add = [&](const char* hat) {
      std::vector<std::string> args = base;
      args.push_back(hat);
      return args;
    };
    const std::string errA = game.scratch / "a.err", errB = game.scratch / "b.err";
    const pid_t a = test::startRealCli(add("Halo.xom"), errA);
    usleep(static_cast<useconds_t>(round % 12) * 4000);
    const pid_t b = test::startRealCli(add("Fez.xom"), errB);
    const int statusA = test::exitStatusOf(a), statusB = test::exitStatusOf(b);

    const std::string where = "round " + std::to_string(round);
    const std::vector<std::string> hats = hatsOfTheGame(game.where);
    if (statusA == 0 && statusB == 0) {
      EXPECT_TRUE(hats == (std::vector<std::string>{"Santa", "Halo", "Fez"}) ||
                  hats == (std::vector<std::string>{"Santa", "Fez", "Halo"}))
          << where << ": both programs said they added their hat, but the game has " << ::testing::PrintToString(hats);
    } else {
      ASSERT_TRUE(statusA == 0 || statusB == 0) << where << ": both failed\n"
                                                << test::readFile(errA) << test::readFile(errB);
      const bool aLost = statusA != 0;
      EXPECT_EQ(aLost ? statusA : statusB, 1) << where;
      const std::string refusal = test::readFile(aLost ? errA : errB);
      EXPECT_NE(refusal.find(kRunBusyText), std::string::npos) << where << ": " << refusal;
      EXPECT_EQ(hats, (std::vector<std::string>{"Santa", aLost ? "Fez" : "Halo"})) << where;
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace brimwell
#endif

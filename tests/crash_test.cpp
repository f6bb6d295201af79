// Crash consistency with real processes: an install run is killed with
// SIGKILL at every file operation (and, for the real brimwell-cli, at
// moments spread over its run); afterwards every game file must be whole,
// and a following run must succeed.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "fileio/paths.h"
#include "tests/game_invariants.h"
#include "tests/real_program.h"
#include "tests/zip_maker.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::Snapshot;

using test::installArgs;

// Runs the command line in a child process; returns its wait status.
int runChild(FileSystem& fs, const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child == 0) {
    std::ostringstream out, err;
    CliEnvironment env{fs, "", {}, out, err};
    _exit(runCli(args, env));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

struct Expected {
  std::string original, goal;
  std::vector<std::string> slots;
};

Expected expectedFor(const Locations& where, const std::vector<std::string>& hats) {
  Expected e;
  e.original = test::readFile(where.liveTable());
  e.goal = test::tableWith(e.original, hats);
  for (const std::string& hat : hats) e.slots.push_back(demo::hatModel(hat));
  return e;
}

// After a crash: every file whole; once the next command, whatever it is,
// has run, the game as a whole as before or as after; then a clean run puts
// it right.
void checkAfterCrash(DemoInstall& game, const Snapshot& before, const Expected& e, const std::vector<std::string>& hats,
                     const std::string& where) {
  test::expectConsistent(before, test::snapshot(game.scratch.path()), e.original, e.goal, e.slots, where);
  {
    std::ostringstream out, err;
    CliEnvironment env{platformFileSystem(), "", {}, out, err};
    const std::vector<std::string> next = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir,
                                           "installed"};
    EXPECT_EQ(runCli(next, env), 0) << where << ": " << err.str();
  }
  const Snapshot after = test::snapshot(game.scratch.path());
  test::expectConsistent(before, after, e.original, e.goal, e.slots, where);
  test::expectBeforeOrAfter(before, after, e.goal, e.slots, where);
  const std::string log = after.count("app/log.txt") ? after.at("app/log.txt") : "";
  EXPECT_TRUE(test::logHoldsWholeRecords(log)) << where << ": part of a log record";
  if (after.at(test::kLiveKey) != e.goal) {
    EXPECT_EQ(log, before.count("app/log.txt") ? before.at("app/log.txt") : "")
        << where << ": log records for a table that was not saved";
  }

  std::ostringstream out, err;
  CliEnvironment env{platformFileSystem(), "", {}, out, err};
  ASSERT_EQ(runCli(installArgs(game.where, hats), env), 0) << where << ": " << err.str();
  const Snapshot healed = test::snapshot(game.scratch.path());
  EXPECT_EQ(healed.at(test::kLiveKey), e.goal) << where;
  EXPECT_EQ(healed.at(test::kBackupKey), e.original) << where;
  for (std::size_t i = 0; i < hats.size(); ++i)
    EXPECT_EQ(healed.at(test::gameKey(hatSlots()[i].modelFile)), e.slots[i]) << where;
  EXPECT_FALSE(test::hasTemporaryFiles(healed)) << where;
}

TEST(CrashConsistency, KilledAtEveryFileOperation) {
  const std::vector<std::string> hats = test::firstHats(17);
  for (bool firstRun : {true, false}) {
    long n = 1;
    for (;; ++n) {
      DemoInstall game;
      Expected e = expectedFor(game.where, hats);
      if (!firstRun) {
        test::FaultyFileSystem quick(platformFileSystem());
        ASSERT_EQ(runChild(quick, installArgs(game.where, test::firstHats(4))), 0);
      }
      const Snapshot before = test::snapshot(game.scratch.path());
      test::FaultyFileSystem fs(platformFileSystem());
      fs.crashAt(n);
      const int status = runChild(fs, installArgs(game.where, hats));
      if (!WIFSIGNALED(status)) {  // the run ended before operation n: every point was tried
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        break;
      }
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      checkAfterCrash(
          game, before, e, hats,
          (firstRun ? "first run, killed at operation " : "later run, killed at operation ") + std::to_string(n));
      if (HasFailure()) return;
    }
    EXPECT_GT(n, 400);
  }
}

// A pack that replaces two catalogue hats is one job: killed at every file
// operation of `import --replace`, then the next command run, the
// catalogue holds both hats old or both new (each with its own preview),
// never one of each, and no temporary file.
TEST(CrashConsistency, APackOfTwoHatsKilledAtEveryFileOperationIsBothOrNeither) {
  const std::string archive = test::makeZip({{"Santa.xom", demo::hatModel("Santa, remade")},
                                             {"Santa.jpg", "new santa picture"},
                                             {"Halo.xom", demo::hatModel("Halo, remade")},
                                             {"Halo.jpg", "new halo picture"}});
  long n = 1;
  for (;; ++n) {
    DemoInstall game;
    const std::string pack = game.scratch / "Hats.zip";
    test::writeFile(pack, archive);
    const std::string catalogue = game.where.catalogueDir();
    const Snapshot before = test::snapshot(catalogue);
    Snapshot goal = before;
    goal["Santa.xom"] = demo::hatModel("Santa, remade");
    goal["Santa.jpg"] = "new santa picture";
    goal["Halo.xom"] = demo::hatModel("Halo, remade");
    goal["Halo.jpg"] = "new halo picture";
    test::FaultyFileSystem fs(platformFileSystem());
    fs.crashAt(n);
    const int status = runChild(fs, {"--app-dir", game.where.appDir, "import", "--replace", pack});
    const std::string where = "killed at operation " + std::to_string(n);
    if (!WIFSIGNALED(status)) {  // the run ended before operation n: every point was tried
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_TRUE(test::sameFiles(goal, test::snapshot(catalogue)));
      break;
    }
    {
      std::ostringstream out, err;
      CliEnvironment env{platformFileSystem(), "", {}, out, err};
      EXPECT_EQ(runCli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "installed"}, env), 0)
          << where << ": " << err.str();
    }
    const Snapshot after = test::snapshot(catalogue);
    const bool santaNew = after.at("Santa.xom") == goal.at("Santa.xom");
    const bool haloNew = after.at("Halo.xom") == goal.at("Halo.xom");
    EXPECT_EQ(santaNew, haloNew) << where << ": one hat new and one old";
    auto newPicture = [&](const std::string& name) { return after.count(name) && after.at(name) == goal.at(name); };
    EXPECT_EQ(newPicture("Santa.jpg"), santaNew) << where << ": a model without its own preview";
    EXPECT_EQ(newPicture("Halo.jpg"), haloNew) << where << ": a model without its own preview";
    {
      // The next job (an import that replaces nothing) changes none of it
      // and clears what the killed run left.
      std::ostringstream out, err;
      CliEnvironment env{platformFileSystem(), "", {}, out, err};
      runCli({"--app-dir", game.where.appDir, "import", pack}, env);
    }
    EXPECT_TRUE(test::sameFiles(santaNew ? goal : before, test::snapshot(catalogue))) << where;
    if (HasFailure()) return;
  }
  EXPECT_GT(n, 10);
}

TEST(CrashConsistency, TheRealProgramKilledAtMomentsSpreadOverItsRun) {
  const std::vector<std::string> hats = test::firstHats(17);
  auto spawn = [&](const Locations& where) { return test::startRealCli(installArgs(where, hats)); };

  // How long a whole run takes, with a table of a few megabytes.
  auto timedGame = [] {
    auto game = std::make_unique<DemoInstall>();
    demo::writeFixtureFile(game->where.liveTable(), demo::attachmentTable(4 << 20));
    return game;
  };
  // The middle of three timings: one run slowed by other work on the machine
  // would send most kills past the end of the runs.
  int status = 0;
  std::vector<std::chrono::steady_clock::duration> timings;
  for (int i = 0; i < 3; ++i) {
    auto probe = timedGame();
    auto start = std::chrono::steady_clock::now();
    waitpid(spawn(probe->where), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    timings.push_back(std::chrono::steady_clock::now() - start);
  }
  std::sort(timings.begin(), timings.end());
  const auto whole = timings[1];

  std::mt19937 random(20091203);
  int killedMidway = 0;
  for (int i = 0; i < 25; ++i) {
    auto game = timedGame();
    Expected e = expectedFor(game->where, hats);
    const Snapshot before = test::snapshot(game->scratch.path());
    const auto delay = whole * std::uniform_real_distribution<double>(0.0, 1.1)(random);
    pid_t child = spawn(game->where);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) ++killedMidway;
    checkAfterCrash(*game, before, e, hats,
                    "killed after " + std::to_string(std::chrono::duration<double>(delay).count()) + " s");
    if (HasFailure()) return;
  }
  EXPECT_GT(killedMidway, 5) << "most kills should land inside the run";
}

}  // namespace
}  // namespace brimwell
#endif

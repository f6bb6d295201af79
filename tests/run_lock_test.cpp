#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fileio/paths.h"
#include "gamefiles/backup.h"
#include "gamefiles/run_lock.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

std::string lockFileIn(const std::string& folder) { return joinPath(folder, "\\Brimwell.lock"); }

TEST(RunLock, OneHolderAtATimeAndFreeAgainWhenReleased) {
  test::DemoInstall game;
  FileSystem& fs = platformFileSystem();
  {
    auto first = lockRun(fs, game.where);
    ASSERT_TRUE(first) << first.message();
    EXPECT_TRUE(test::exists(lockFileIn(game.where.gameDir)));
    EXPECT_TRUE(test::exists(lockFileIn(game.where.appDir)));
    auto second = lockRun(fs, game.where);  // a second run in this same process
    EXPECT_EQ(second.message(), kRunBusyText);
    // Another game with the same program folder waits for the program folder.
    auto otherGame = lockRun(fs, Locations{game.where.appDir, game.scratch.path()});
    EXPECT_EQ(otherGame.message(), kRunBusyText);
    auto busy = test::installQuietly(game.where, {"Santa.xom"});
    EXPECT_EQ(busy.message(), kRunBusyText);
    EXPECT_EQ(restoreOriginal(fs, game.where).message(), kRunBusyText);
  }
  EXPECT_FALSE(test::exists(lockFileIn(game.where.gameDir)));
  EXPECT_FALSE(test::exists(lockFileIn(game.where.appDir)));
  auto installed = test::installQuietly(game.where, {"Santa.xom"});
  EXPECT_TRUE(installed) << installed.message();
  EXPECT_TRUE(lockRun(fs, game.where));
}

TEST(RunLock, AFolderThatIsMissingIsNotLocked) {
  test::ScratchDir scratch;
  auto lock = lockRun(platformFileSystem(), Locations{scratch / "app", scratch / "nowhere"});
  EXPECT_TRUE(lock) << lock.message();
  EXPECT_TRUE(test::filesBelow(scratch.path()).empty());
}

#ifndef _WIN32
// Another process that takes the run lock and holds it until killed.
class LockHolder {
 public:
  explicit LockHolder(const Locations& where) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      auto lock = lockRun(platformFileSystem(), where);
      char held = lock ? '1' : '0';
      (void)!::write(ready[1], &held, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = '0';
    held_ = ::read(ready[0], &held, 1) == 1 && held == '1';
    ::close(ready[0]);
  }
  ~LockHolder() { kill(); }
  bool held() const { return held_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST(RunLock, ARunInAnotherProcessIsRefusedAndAKilledHolderDoesNotBlock) {
  test::DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
  LockHolder holder(game.where);
  ASSERT_TRUE(holder.held());
  const test::Snapshot before = test::snapshot(game.scratch.path());
  auto install = test::installQuietly(game.where, {"Pumpkin.xom"});
  EXPECT_EQ(install.message(), kRunBusyText);
  EXPECT_EQ(restoreOriginal(platformFileSystem(), game.where).message(), kRunBusyText);
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));

  holder.kill();  // its lock files stay behind, harmless
  EXPECT_TRUE(test::exists(lockFileIn(game.where.gameDir)));
  install = test::installQuietly(game.where, {"Pumpkin.xom"});
  EXPECT_TRUE(install) << install.message();
  auto restored = restoreOriginal(platformFileSystem(), game.where);
  EXPECT_TRUE(restored) << restored.message();
  EXPECT_FALSE(test::exists(lockFileIn(game.where.gameDir)));
}
#endif

}  // namespace
}  // namespace brimwell

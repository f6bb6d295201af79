// Tests of the run lock: one holder at a time, one folder under two names,
// lock files that can't be written or opened, killed holders.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fileio/paths.h"
#include "game/backup.h"
#include "jobs/restore.h"
#include "jobs/run_lock.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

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
    EXPECT_EQ(otherGame.message(), kAppFolderBusyText);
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

// Brimwell unpacked into the game's folder, or given it as its own folder:
// each folder is locked once, and the jobs run.
TEST(RunLock, OneFolderUnderTwoNamesIsLockedOnce) {
  struct Case {
    const char* name;
    std::string (*appDir)(const test::DemoInstall&);
  };
  const Case cases[] = {
      {"the program's folder is the game's", [](const test::DemoInstall& g) { return g.where.gameDir; }},
      {"the program's folder, with a separator more",
       [](const test::DemoInstall& g) { return g.where.gameDir + kPathSeparator; }},
      {"the program in a folder of the game's",
       [](const test::DemoInstall& g) { return g.where.gameDir + kPathSeparator + "Brimwell"; }},
#ifndef _WIN32
      {"the game's folder through a link",
       [](const test::DemoInstall& g) {
         const std::string link = g.scratch / "game-link";
         std::filesystem::create_directory_symlink(test::pathOf(g.where.gameDir), test::pathOf(link));
         return link;
       }},
#endif
  };
  for (const Case& c : cases) {
    test::DemoInstall game;
    const Locations where{c.appDir(game), game.where.gameDir};
    ASSERT_TRUE(demo::makeCatalogue(where.appDir, demo::catalogueFiles()).ok()) << c.name;
    {
      auto lock = lockRun(platformFileSystem(), where);
      ASSERT_TRUE(lock) << c.name << ": " << lock.message();
      EXPECT_EQ(lockRun(platformFileSystem(), where).message(), kRunBusyText) << c.name;
    }
    auto installed = test::installQuietly(where, {"Santa.xom"});
    ASSERT_TRUE(installed) << c.name << ": " << installed.message();
    EXPECT_NE(test::readFile(where.liveTable()).find("WXFE.A.Hat.Santa-0"), std::string::npos) << c.name;
    auto restored = restoreOriginal(platformFileSystem(), where);
    ASSERT_TRUE(restored) << c.name << ": " << restored.message();
    EXPECT_TRUE(test::readFile(where.liveTable()) == test::readFile(where.backupTable())) << c.name << ": restored";
    EXPECT_FALSE(test::exists(lockFileIn(game.where.gameDir))) << c.name;
  }
}

// Runs `job` in a child process: as the user "nobody" when this is root
// (root may write anything, so that is how a file of another account or a
// read-only one is met), as this user otherwise. Returns what the job
// reports: empty when all went well. On Windows, here.
std::string asAnotherUser(const std::function<std::string()>& job) {
#ifdef _WIN32
  return job();
#else
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    std::string said = ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0) ? "no setuid" : job();
    (void)!::write(report[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  return said;
#endif
}

// Hands the folder and everything in it to the user of asAnotherUser.
void giveToAnotherUser(const std::string& folder) {
#ifndef _WIN32
  if (::geteuid() != 0) return;
  (void)!::chown(folder.c_str(), 65534, 65534);
  for (const auto& e : std::filesystem::recursive_directory_iterator(test::pathOf(folder)))
    (void)!::lchown(e.path().c_str(), 65534, 65534);
#else
  (void)folder;
#endif
}

// A lock file left by a run under another account (root's, as with sudo),
// or made read-only: opened for reading, it keeps runs apart as before, and
// every job runs.
TEST(RunLock, ALockFileThatCannotBeWrittenStillLocks) {
  using std::filesystem::perms;
  for (const perms mode : {perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
                           perms::owner_read | perms::group_read | perms::others_read}) {
    test::DemoInstall game;
    giveToAnotherUser(game.scratch.path());
    for (const std::string& folder : {game.where.appDir, game.where.gameDir}) {
      test::writeFile(lockFileIn(folder), "");  // root's, when this is root
      std::filesystem::permissions(test::pathOf(lockFileIn(folder)), mode);
    }
    const std::string said = asAnotherUser([&]() -> std::string {
      {
        auto lock = lockRun(platformFileSystem(), game.where);
        if (!lock) return "locking: " + lock.message();
        if (lockRun(platformFileSystem(), game.where).message() != kRunBusyText) return "a second lock was given";
      }
      if (auto installed = test::installQuietly(game.where, {"Santa.xom"}); !installed)
        return "install: " + installed.message();
      if (auto restored = restoreOriginal(platformFileSystem(), game.where); !restored)
        return "restore: " + restored.message();
      return "";
    });
    EXPECT_EQ(said, "") << static_cast<int>(mode);
    for (const std::string& folder : {game.where.appDir, game.where.gameDir})
      if (test::exists(lockFileIn(folder))) std::filesystem::permissions(test::pathOf(lockFileIn(folder)), perms::all);
  }
}

#ifndef _WIN32
// A lock file that can't be opened at all is named, with the way out.
TEST(RunLock, ALockFileThatCannotBeOpenedIsNamedWithTheWayOut) {
  test::DemoInstall game;
  giveToAnotherUser(game.scratch.path());
  test::writeFile(lockFileIn(game.where.gameDir), "");
  ASSERT_EQ(::chmod(lockFileIn(game.where.gameDir).c_str(), 0), 0);
  const std::string said = asAnotherUser([&]() -> std::string {
    auto lock = lockRun(platformFileSystem(), game.where);
    return lock ? "locked" : lock.message();
  });
  if (said == "locked") GTEST_SKIP() << "this user may open any file";
  EXPECT_NE(said.find(lockFileIn(game.where.gameDir)), std::string::npos) << said;
  EXPECT_NE(said.find("delete it"), std::string::npos) << said;
}

// A restore writes nothing beside the program, so it needs no write access
// there; an install does, and says so the way its checks say it.
TEST(RunLock, AReadOnlyProgramFolderStopsOnlyJobsThatWriteThere) {
  test::DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
  giveToAnotherUser(game.scratch.path());
  ASSERT_EQ(::chmod(game.where.appDir.c_str(), 0555), 0);
  const std::string said = asAnotherUser([&]() -> std::string {
    auto installed = test::installQuietly(game.where, {"Pumpkin.xom"});
    if (installed) return "install ran";
    if (installed.message().find("The folder " + game.where.appDir + " is read-only") == std::string::npos)
      return "install: " + installed.message();
    if (auto restored = restoreOriginal(platformFileSystem(), game.where); !restored)
      return "restore: " + restored.message();
    return "";
  });
  ::chmod(game.where.appDir.c_str(), 0755);
  EXPECT_EQ(said, "");
  EXPECT_TRUE(test::readFile(game.where.liveTable()) == test::readFile(game.where.backupTable())) << "restored";
}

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

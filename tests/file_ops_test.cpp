// Tests of the safe write and copy and of leftover temporary files.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/hat_pack.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "fileio/processes.h"
#include "fileio/staged_replacement.h"
#include "jobs/add_remove.h"
#include "jobs/import.h"
#include "jobs/restore.h"
#include "jobs/save_placement.h"
#include "lookup/game_folder_setting.h"
#include "platform/file_names.h"
#include "tests/recording_file_system.h"
#include "tests/test_support.h"
#include "tests/zip_maker.h"
#include "tools/demo_game.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace brimwell {
namespace {

using test::FaultyFileSystem;
using test::ScratchDir;

TEST(CopyPercent, IsTheIntegerPartAndAnEmptyFileIsComplete) {
  EXPECT_EQ(copyPercent(0, 10), 0);
  EXPECT_EQ(copyPercent(999, 1000), 99);
  EXPECT_EQ(copyPercent(1, 3), 33);
  EXPECT_EQ(copyPercent(10, 10), 100);
  EXPECT_EQ(copyPercent(0, 0), 100);
  EXPECT_EQ(copyPercent(std::uint64_t{5} << 40, std::uint64_t{10} << 40), 50);
}

TEST(Paths, TrimOnlySpacesAtTheTwoEnds) {
  EXPECT_EQ(trimSpaces("  a b  "), "a b");
  EXPECT_EQ(trimSpaces("\ta "), "\ta");
  EXPECT_EQ(trimSpaces("   "), "");
  EXPECT_EQ(backupPathFor("x\\Bank06\\B06_Det_Detail05.xom"), "x\\Bank06\\B06_Det_Detail05BACKUP.xom");
  EXPECT_EQ(backupPathFor("a.b/noext"), "a.b/noextBACKUP");
}

TEST(SafeWrite, ReplacesTheFileAndLeavesNoTemporary) {
  ScratchDir dir;
  const std::string target = dir / "table.xml";
  test::writeFile(target, "old");
  ASSERT_TRUE(writeFileSafely(platformFileSystem(), target, {"new ", "content"}).ok());
  EXPECT_EQ(test::readFile(target), "new content");
  EXPECT_EQ(test::filesBelow(dir.path()), std::vector<std::string>{"table.xml"});
}

// Fails each operation of a safe write in turn: the target keeps its old
// content whole, and no temporary file is left.
TEST(SafeWrite, AnyFailingStepLeavesTheOldFileWhole) {
  for (long n = 1;; ++n) {
    ScratchDir dir;
    const std::string target = dir / "table.xml";
    test::writeFile(target, "old content");
    FaultyFileSystem fs(platformFileSystem());
    fs.failAt(n);
    Status written = writeFileSafely(fs, target, {std::string(3 << 20, 'n')});
    if (fs.operations() < n) {
      ASSERT_TRUE(written.ok());
      ASSERT_GT(n, 3);
      break;
    }
    EXPECT_FALSE(written.ok()) << fs.failedOperation();
    EXPECT_EQ(test::readFile(target), "old content") << fs.failedOperation();
    if (fs.failedOperation().rfind("remove", 0) != 0) {
      EXPECT_EQ(test::filesBelow(dir.path()), std::vector<std::string>{"table.xml"}) << fs.failedOperation();
    }
  }
}

// A journal's names for the files of one folder: their file names.
class FileNamesIn final : public JournalNames {
 public:
  explicit FileNamesIn(std::string folder) : folder_(std::move(folder)) {}
  std::optional<std::string> nameOf(const std::string& target) const override {
    if (folderOf(target) != folder_) return std::nullopt;
    return std::string(fileNameOf(target));
  }
  std::optional<std::string> fileNamed(std::string_view name) const override {
    return folder_ + kPathSeparator + std::string(name);
  }

 private:
  std::string folder_;
};

// The room check before anything is staged counts every byte a run will
// write, copies as much as the files written from memory, and keeps the
// margin free: one byte short of that is refused before a file is
// written, naming the sum; exactly that much is enough.
TEST(SafeWrite, TheRoomCheckCountsEveryWriteAndCopyAndTheMargin) {
  constexpr std::uint64_t kWritten = 3000, kCopied = 5000;
  const std::uint64_t needed = kWritten + kCopied + kFreeSpaceMargin;  // 1032 KB, rounded up
  for (const std::uint64_t free : {needed - 1, needed}) {
    ScratchDir dir;
    test::writeFile(dir / "a.xom", "old a");
    test::writeFile(dir / "b.xom", "old b");
    test::writeFile(dir / "source.xom", std::string(kCopied, 's'));
    FaultyFileSystem fs(platformFileSystem());
    fs.reportFreeSpace(free);
    StagedReplacement replacement(fs);
    replacement.write(dir / "a.xom", std::string(kWritten, 'w'));
    replacement.copy(dir / "source.xom", dir / "b.xom");
    Status staged = replacement.stage();
    if (free < needed) {
      EXPECT_TRUE(test::has(staged.message(), "is too full: this run needs 1032 KB there")) << staged.message();
      EXPECT_EQ(test::filesBelow(dir.path()), (std::vector<std::string>{"a.xom", "b.xom", "source.xom"}));
      continue;
    }
    ASSERT_TRUE(staged.ok()) << staged.message();
    ASSERT_TRUE(replacement.commit(dir / "journal.txt", FileNamesIn(dir.path())).ok());
    EXPECT_EQ(test::readFile(dir / "a.xom"), std::string(kWritten, 'w'));
    EXPECT_EQ(test::readFile(dir / "b.xom"), std::string(kCopied, 's'));
  }
}

// Every job's writes, operation by operation: each file that replaces a
// table, slot model, record or catalogue file was flushed after its last
// write, and its folder right after the replace (the recording file system
// checks both as they happen), so "done" outlives a power cut.
TEST(SafeWrite, EveryJobFlushesEachFileBeforeItReplacesTheOldOne) {
  test::DemoInstall game;
  const Locations& where = game.where;
  InstallObserver quiet;
  const std::string pack = game.scratch / "Hats.zip";
  test::writeFile(pack, test::makeZip({{"Turban.xom", demo::hatModel("Turban.xom"), true, true},
                                       {"Turban.jpg", "turban picture"},
                                       {"Turban.placement", "tash = false\n"}}));
  test::writeFile(game.scratch / "drop/Bolt.xom", demo::hatModel("Bolt.xom"));
  test::writeFile(game.scratch / "drop/Bolt.jpg", "bolt picture");
  auto imported = [&](FileSystem& fs, const std::string& source) {
    ImportOutcome outcome = runImport(fs, where, planImport(fs, where, {source}), {});
    return outcome.failures.empty() && outcome.ready.size() == 1 ? Status::success()
                                                                 : Status::failure("import of " + source);
  };
  auto status = [](const auto& result) { return result ? Status::success() : Status(result.status()); };
  const struct {
    const char* job;
    std::function<Status(FileSystem&)> run;
  } jobs[] = {
      {"the first install",
       [&](FileSystem& fs) {
         return status(test::installQuietly(where, {"Santa.xom", "Halo.xom"}, fs));
       }},
      {"add",
       [&](FileSystem& fs) {
         return status(addToGame(fs, where, {"Fez.xom"}, &sameFileName, quiet, test::fixedTime));
       }},
      {"remove",
       [&](FileSystem& fs) {
         return status(removeFromGame(fs, where, {"Halo.xom"}, &sameFileName, quiet, test::fixedTime));
       }},
      {"import of a pack", [&](FileSystem& fs) { return imported(fs, pack); }},
      {"import of a model file", [&](FileSystem& fs) { return imported(fs, game.scratch / "drop/Bolt.xom"); }},
      {"placement", [&](FileSystem& fs) { return saveHatPlacement(fs, where, "Pilot", Placement{}); }},
      {"export",
       [&](FileSystem& fs) { return writeHatPack(fs, where, game.scratch / "Out.zip", {"Santa.xom"}, false); }},
      {"game folder choice",
       [&](FileSystem& fs) { return saveChosenGameFolder(fs, where.settingsFile(), where.gameDir); }},
      {"restore", [&](FileSystem& fs) { return status(restoreOriginal(fs, where)); }},
  };
  for (const auto& j : jobs) {
    SCOPED_TRACE(j.job);
    test::RecordingFileSystem recorder(platformFileSystem());
    Status done = j.run(recorder);
    EXPECT_TRUE(done.ok()) << done.message();
    EXPECT_GT(recorder.replaces(), 0);
  }
}

TEST(SafeWrite, EachCallHasATemporaryNameOfItsOwn) {
  const std::string first = temporaryPathFor("t.xml"), second = temporaryPathFor("t.xml");
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_TRUE(name.starts_with("t.xml." + std::to_string(currentProcessId()) + "-")) << name;
    EXPECT_TRUE(name.ends_with(".brimwell-tmp")) << name;
  }
}

#ifndef _WIN32
// Leftovers of this process and of processes that ended go; a file another
// running process is writing stays, and so does everything else.
TEST(SafeWrite, LeftoverTemporariesOfEndedRunsAreRemoved) {
  ScratchDir dir;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string mine = "t.xml." + std::to_string(currentProcessId()) + "-7.brimwell-tmp";
  const std::string dead = "t.xml." + std::to_string(ended) + "-1.brimwell-tmp";
  const std::string older = "t.xml.brimwell-tmp";
  const std::string running = "t.xml." + std::to_string(getppid()) + "-2.brimwell-tmp";
  for (const std::string& name :
       {mine, dead, older, running, std::string("t.xml"), std::string("notes.brimwell-tmp.txt")})
    test::writeFile(dir / name, "x");
  removeLeftoverTemporaries(platformFileSystem(), dir.path());
  EXPECT_EQ(test::filesBelow(dir.path()), (std::vector<std::string>{"notes.brimwell-tmp.txt", "t.xml", running}));
}

// A job holds the lock of every folder it writes in, so another job's
// temporary file is a leftover even when its process id now belongs to a
// live process (the job was killed, the id given again). Outside a job
// nothing of a live process is touched.
TEST(SafeWrite, AJobRemovesTheTemporariesOfOtherJobsWhateverTheirProcessIds) {
  ScratchDir dir;
  const std::string running = std::to_string(getppid());
  const std::string ofJob = "Fez.xom." + running + "-4-job.brimwell-tmp";
  const std::string notOfJob = "settings.ini." + running + "-5.brimwell-tmp";
  for (const std::string& name : {ofJob, notOfJob}) test::writeFile(dir / name, "x");
  removeLeftoverTemporaries(platformFileSystem(), dir.path());
  EXPECT_EQ(test::filesBelow(dir.path()), (std::vector<std::string>{ofJob, notOfJob})) << "outside a job";
  {
    JobOnThisThread job;
    EXPECT_TRUE(temporaryPathFor("t.xml").ends_with("-job.brimwell-tmp")) << temporaryPathFor("t.xml");
    removeLeftoverTemporaries(platformFileSystem(), dir.path());
  }
  EXPECT_EQ(test::filesBelow(dir.path()), std::vector<std::string>{notOfJob}) << "inside a job";
  EXPECT_FALSE(temporaryPathFor("t.xml").ends_with("-job.brimwell-tmp"));
}
#endif

// A file name as long as the disk allows can still be written safely: its
// temporary name is cut to fit, never inside a character.
TEST(SafeWrite, TheLongestFileNameCanBeWritten) {
  std::string accents;
  for (int i = 0; i < 125; ++i) accents += "\xC3\xA9";  // "é"
  for (const std::string& name : {std::string(251, 'a') + ".xom", accents + ".xom"}) {
    ScratchDir dir;
    const std::string target = dir / name;
    ASSERT_TRUE(writeFileSafely(platformFileSystem(), target, {"hat"}).ok()) << name.size();
    EXPECT_EQ(test::readFile(target), "hat");
    const std::string temporary(fileNameOf(temporaryPathFor(target)));
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_EQ(std::count(temporary.begin(), temporary.end(), '\xC3'),
              std::count(temporary.begin(), temporary.end(), '\xA9'))
        << "a character cut in two";
  }
}

TEST(SafeCopy, ReportsProgressUpToOneHundred) {
  ScratchDir dir;
  test::writeFile(dir / "big.xom", std::string((5 << 20) / 2, 'b'));
  test::writeFile(dir / "empty.xom", "");
  std::vector<int> seen;
  ASSERT_TRUE(
      copyFileSafely(platformFileSystem(), dir / "big.xom", dir / "slot.xom", [&](int p) { seen.push_back(p); }).ok());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.size(), 2u);
  EXPECT_EQ(test::readFile(dir / "slot.xom"), test::readFile(dir / "big.xom"));

  seen.clear();
  ASSERT_TRUE(copyFileSafely(platformFileSystem(), dir / "empty.xom", dir / "slot.xom", [&](int p) {
                seen.push_back(p);
              }).ok());
  EXPECT_EQ(seen, std::vector<int>{100});
  EXPECT_EQ(test::readFile(dir / "slot.xom"), "");
}

TEST(SafeCopy, AMissingSourceLeavesTheTargetAlone) {
  ScratchDir dir;
  test::writeFile(dir / "slot.xom", "game model");
  Status copied = copyFileSafely(platformFileSystem(), dir / "gone.xom", dir / "slot.xom");
  ASSERT_FALSE(copied.ok());
  EXPECT_NE(copied.message().find("gone.xom"), std::string::npos) << copied.message();
  EXPECT_EQ(test::readFile(dir / "slot.xom"), "game model");
}

TEST(FileSystem, AMissingPathIsMissingNotAnError) {
  ScratchDir dir;
  auto kind = platformFileSystem().query(dir / "nothing");
  ASSERT_TRUE(kind);
  EXPECT_EQ(*kind, PathKind::Missing);
  auto deeper = platformFileSystem().query(dir / "no" + kPathSeparator + "such");
  ASSERT_TRUE(deeper);
  EXPECT_EQ(*deeper, PathKind::Missing);
}

}  // namespace
}  // namespace brimwell

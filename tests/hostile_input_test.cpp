// Broken and hostile inputs: each is refused or reported with a clear
// message, and nothing of the game's is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "jobs/install.h"
#include "game/backup.h"
#include "jobs/restore.h"
#include "fileio/paths.h"
#include "catalogue/hat_placement.h"
#include "game/model_check.h"
#include "game/placement.h"
#include "jobs/import.h"
#include "lookup/game_folder_setting.h"
#include "model/xom_model.h"
#include "tests/broken_tables.h"
#include "tests/cli_runner.h"
#include "tests/swapping_file_system.h"
#include "tests/game_invariants.h"
#include "tests/model_writer.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/long_paths.h"
#include "platform/windows_text.h"
#endif

namespace brimwell {
namespace {

using test::DemoInstall;

TEST(HostileInput, BrokenTablesAreRefusedAndNothingChanges) {
  for (const test::BrokenTable& broken : test::brokenTables()) {
    DemoInstall game;
    test::writeFile(game.where.liveTable(), broken.content);
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto outcome = test::installQuietly(game.where, {"Santa.xom"});
    ASSERT_FALSE(outcome) << broken.what;
    EXPECT_EQ(outcome.message().rfind("No file was changed:", 0), 0u) << outcome.message();
    EXPECT_NE(outcome.message().find(broken.expected), std::string::npos) << broken.what << ": " << outcome.message();
    EXPECT_NE(outcome.message().find("WormAttachments.xml"), std::string::npos) << broken.what;
    EXPECT_EQ(outcome.message().find("backup.cfg"), std::string::npos) << broken.what << ": there is none yet";
    if (std::string(broken.expected).find("UTF-16") != std::string::npos) {  // whole, only in another encoding
      EXPECT_EQ(outcome.message().find("repair"), std::string::npos) << broken.what << ": " << outcome.message();
      EXPECT_NE(outcome.message().find("Save it in UTF-8"), std::string::npos)
          << broken.what << ": " << outcome.message();
    }
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << broken.what;
  }
}

// A source swapped after its check, at each of its opens in turn: the run
// is refused, or the target holds the bytes that were checked, never the
// swapped ones. For install (a catalogue model into its slot) and import (a
// loose model into the catalogue).
TEST(HostileInput, ASourceSwappedAfterItsCheckNeverReachesItsTarget) {
  const std::string swapped = "not a model: bytes swapped in after the check";
  struct Run {
    const char* job;
    std::function<std::string(DemoInstall&)> source;  // made ready; its path
    std::function<std::string(DemoInstall&)> target;
    // Runs the job; "" when it reports success, else what it said.
    std::function<std::string(DemoInstall&, FileSystem&, const std::string&)> run;
  } runs[] = {
      {"install", [](DemoInstall& g) { return g.where.catalogueModel("Santa.xom"); },
       [](DemoInstall& g) { return g.where.slotModel(hatSlots()[0]); },
       [](DemoInstall& g, FileSystem& fs, const std::string&) {
         auto outcome = test::installQuietly(g.where, {"Santa.xom"}, fs);
         return outcome ? std::string() : outcome.message() + " ";
       }},
      {"import",
       [](DemoInstall& g) {
         const std::string path = g.scratch / "Fresh.xom";
         test::writeFile(path, test::modelBytes("fresh"));
         return path;
       },
       [](DemoInstall& g) { return g.where.catalogueModel("Fresh.xom"); },
       [](DemoInstall& g, FileSystem& fs, const std::string& source) {
         ImportPlan plan = planImport(fs, g.where, {source});
         ImportOutcome outcome = runImport(fs, g.where, plan, {});
         std::string said;
         for (const std::string& s : plan.problems) said += s + " ";
         for (const std::string& s : outcome.failures) said += s + " ";
         return said;
       }},
  };
  for (const Run& r : runs) {
    for (int from = 1;; ++from) {
      DemoInstall game;
      const std::string source = r.source(game), target = r.target(game);
      const std::string checked = test::readFile(source);
      const std::string before = test::exists(target) ? test::readFile(target) : "";
      test::SwappingFileSystem fs(platformFileSystem(), source, from, swapped);
      const std::string said = r.run(game, fs, source);
      const std::string after = test::exists(target) ? test::readFile(target) : "";
      EXPECT_NE(after, swapped) << r.job << ", swapped from open " << from << ": the swapped bytes got in";
      EXPECT_EQ(after, said.empty() ? checked : before) << r.job << ", swapped from open " << from << ": " << said;
      if (fs.opens() < from) break;  // no open was swapped: every one has been
    }
  }
}

// A file over its kind's cap is refused by its size before any of it is
// read; one at the cap is read. The files report their sizes without being
// that large.
TEST(HostileInput, FilesOverTheirCapAreRefusedBySizeUnread) {
  constexpr std::uint64_t kThreeGigabytes = std::uint64_t{3} << 30;
  DemoInstall game;
  const std::string placement = game.where.cataloguePlacement("Santa");
  test::writeFile(placement, "scale = 1, 1, 1\n");
  const std::string model = game.where.catalogueModel("Santa.xom");
  const std::string settings = game.where.appDir + kPathSeparator + "settings.ini";
  test::writeFile(settings, "GameFolder=" + game.where.gameDir + "\n");
  auto placementRead = [&](FileSystem& fs) { return loadHatPlacement(fs, game.where, "Santa").status(); };
  auto modelChecked = [&](FileSystem& fs) { return checkModelFile(fs, model); };
  auto modelCommand = [&](FileSystem& fs) {
    test::CliRun run = test::cli({"--app-dir", game.where.appDir, "model", model}, "", false, fs);
    return run.status == 0 ? Status::success() : Status::failure(run.out + run.err);  // what is wrong, on stdout
  };
  auto settingsRead = [&](FileSystem& fs) {
    return readChosenGameFolder(fs, settings).empty() ? Status::failure("no folder") : Status::success();
  };
  const struct {
    const char* what;
    std::string path;
    std::function<Status(FileSystem&)> read;
    std::uint64_t size;
    bool refused;
  } cases[] = {
      {"placement at its cap", placement, placementRead, kPlacementFileLimit, false},
      {"placement past its cap", placement, placementRead, kPlacementFileLimit + 1, true},
      {"placement of 3 GB", placement, placementRead, kThreeGigabytes, true},
      {"model at its cap", model, modelChecked, kModelFileCap.bytes, false},
      {"model past its cap", model, modelChecked, kModelFileCap.bytes + 1, true},
      {"model of 3 GB", model, modelChecked, kThreeGigabytes, true},
      {"model of 3 GB on the command line", model, modelCommand, kThreeGigabytes, true},
      {"settings of 3 GB", settings, settingsRead, kThreeGigabytes, true},
  };
  for (const auto& c : cases) {
    test::SwappingFileSystem fs(platformFileSystem(), c.path, 1, test::readFile(c.path), c.size);
    const Status read = c.read(fs);
    EXPECT_EQ(read.ok(), !c.refused) << c.what << ": " << read.message();
    if (!c.refused) continue;
    EXPECT_EQ(fs.bytesRead(), 0u) << c.what << ": read before it was refused";
    if (c.path != settings) {  // settings that can't be read are only no choice, with no message
      EXPECT_TRUE(test::has(read.message(), "too large")) << c.what << ": " << read.message();
    }
  }
}

// An exception inside a command (memory running out as a file is read)
// becomes a refusal the player reads, and nothing is changed.
TEST(HostileInput, AnExceptionInACommandIsARefusal) {
  DemoInstall game;
  const test::Snapshot before = test::snapshot(game.scratch.path());
  test::SwappingFileSystem fs(platformFileSystem(), game.where.catalogueModel("Santa.xom"), 1, "");
  fs.onSwappedOpen = [] { throw std::bad_alloc(); };
  test::CliRun run = test::cli(
      {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Santa.xom"}, "", false, fs);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(test::has(run.err, "ran out of memory")) << run.err;
  EXPECT_GE(fs.opens(), 1) << "the model was never opened: the exception was never thrown";
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));
}

TEST(HostileInput, LargeAndDeepTablesWork) {
  for (const std::string& table : {test::deepTable(100000, true), demo::attachmentTable(30 << 20)}) {
    DemoInstall game;
    test::writeFile(game.where.liveTable(), table);
    auto outcome = test::installQuietly(game.where, test::firstHats(17));
    ASSERT_TRUE(outcome) << outcome.message();
    EXPECT_TRUE(test::readFile(game.where.liveTable()) == test::tableWith(table, test::firstHats(17)))
        << "the saved table differs";  // printing 30 MB twice would take gigabytes
  }
}

TEST(HostileInput, AwkwardHatNamesAreWrittenExactly) {
  std::vector<std::string> names = {"Salt&Pepper's.xom", std::string(240, 'L') + ".xom",
                                    "\xD0\x9D\xD0\xB8\xD0\xBD\xD0\xB4\xD0\xB7\xD1\x8F.xom"};
  DemoInstall game;
#ifndef _WIN32  // characters Windows allows in no file name: refused on every build, with the rule
  const std::string quoted = "\"<quoted>\".xom";
  test::writeFile(game.where.catalogueModel(quoted), test::modelBytes(quoted));
  auto refused = test::installQuietly(game.where, {quoted});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.message().find("can't be a hat's file name: it holds a quotation mark"), std::string::npos)
      << refused.message();
#endif
  for (const std::string& name : names) test::writeFile(game.where.catalogueModel(name), test::modelBytes(name));
  const std::string original = test::readFile(game.where.liveTable());
  auto outcome = test::installQuietly(game.where, names);
  ASSERT_TRUE(outcome) << outcome.message();
  EXPECT_EQ(test::readFile(game.where.liveTable()), test::tableWith(original, names));
  EXPECT_TRUE(test::logHoldsWholeRecords(test::readFile(game.where.installLog())));
}

void setReadOnly(const std::string& path, bool readOnly) {
  namespace fs = std::filesystem;
  fs::permissions(test::pathOf(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

// A slot folder the run could not write in is found before anything is
// written, so a run installs every hat or changes nothing.
TEST(HostileInput, AMissingOrReadOnlySlotFolderIsRefusedBeforeAnyChange) {
  struct Case {
    const char* what;
    const char* folder;
    bool remove;
    const char* expected;
  };
  std::vector<Case> cases = {{"missing", "Bank07", true, "does not exist"}};
#ifndef _WIN32  // Windows ignores the read-only mark of a folder
  cases.push_back({"read-only", "Bank08", false, "is read-only"});
#endif
  for (const Case& c : cases) {
    DemoInstall game;
    const std::string folder =
        game.where.gameDir + kPathSeparator + nativeRelative("data\\Themes\\Custom\\") + c.folder;
    if (c.remove)
      std::filesystem::remove_all(test::pathOf(folder));
    else
      setReadOnly(folder, true);
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto outcome = test::installQuietly(game.where, test::firstHats(5));
    const test::Snapshot after = test::snapshot(game.scratch.path());
    if (!c.remove) setReadOnly(folder, false);
    ASSERT_FALSE(outcome) << c.what;
    EXPECT_EQ(outcome.message().rfind("No file was changed:", 0), 0u) << outcome.message();
    EXPECT_NE(outcome.message().find(folder + " " + c.expected), std::string::npos) << outcome.message();
    EXPECT_NE(outcome.message().find(c.remove ? "hat slot 2, the model of hat slot 3"
                                              : "hat slot 4, the model of hat slot 5"),
              std::string::npos)
        << outcome.message();
    EXPECT_EQ(after, before) << c.what;
  }
}

// A file marked read-only is respected even where the system would let a
// replacement through (as root, or under Wine): the run refuses up front.
TEST(HostileInput, ReadOnlyFilesAreRefusedBeforeAnyChange) {
  struct Case {
    const char* what;
    std::function<std::string(const Locations&)> file;
    bool afterFirstRun;
  };
  const Case cases[] = {
      {"live table", [](const Locations& w) { return w.liveTable(); }, false},
      {"slot model", [](const Locations& w) { return w.slotModel(hatSlots()[1]); }, false},
      {"install log", [](const Locations& w) { return w.installLog(); }, true},
  };
  for (const Case& c : cases) {
    DemoInstall game;
    if (c.afterFirstRun) {
      ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
      std::filesystem::remove(test::pathOf(game.where.backupMarker()));
    }
    const std::string file = c.file(game.where);
    setReadOnly(file, true);
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto outcome = test::installQuietly(game.where, test::firstHats(3));
    const test::Snapshot after = test::snapshot(game.scratch.path());
    setReadOnly(file, false);
    ASSERT_FALSE(outcome) << c.what;
    EXPECT_NE(outcome.message().find("read-only"), std::string::npos) << outcome.message();
    EXPECT_NE(outcome.message().find(std::string(fileNameOf(file))), std::string::npos) << outcome.message();
    EXPECT_TRUE(test::sameFiles(before, after)) << c.what;
  }
}

// A smaller run gives the slots it no longer uses their game model back:
// those files are checked with the others, before anything is written.
TEST(HostileInput, AReadOnlyFreedSlotIsRefusedBeforeAnyChange) {
  DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, test::firstHats(3)));
  const std::string freed = game.where.slotModel(hatSlots()[2]);
  setReadOnly(freed, true);
  const test::Snapshot before = test::snapshot(game.scratch.path());
  auto outcome = test::installQuietly(game.where, test::firstHats(1));
  const test::Snapshot after = test::snapshot(game.scratch.path());
  setReadOnly(freed, false);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.message().rfind("No file was changed:", 0), 0u) << outcome.message();
  EXPECT_NE(outcome.message().find(freed + " is read-only"), std::string::npos) << outcome.message();
  EXPECT_TRUE(test::sameFiles(before, after));
}

// Restore checks every file it would write before it writes the first: the
// table and each slot with a kept model, the last one included.
TEST(HostileInput, RestoreChangesNothingWhenALaterTargetCannotBeWritten) {
  struct Case {
    const char* what;
    std::string (*path)(const Locations&);
    const char* expected;
  };
  std::vector<Case> cases = {
      {"read-only last slot", [](const Locations& w) { return w.slotModel(hatSlots()[2]); }, " is read-only"}};
#ifndef _WIN32  // Windows ignores the read-only mark of a folder
  cases.push_back({"read-only slot folder",
                   [](const Locations& w) { return std::string(folderOf(w.slotModel(hatSlots()[2]))); },
                   " is read-only, so Brimwell can't write there"});
#endif
  for (const Case& c : cases) {
    DemoInstall game;
    ASSERT_TRUE(test::installQuietly(game.where, test::firstHats(3)));
    const std::string target = c.path(game.where);
    setReadOnly(target, true);
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto restored = restoreOriginal(platformFileSystem(), game.where);
    const test::Snapshot after = test::snapshot(game.scratch.path());
    setReadOnly(target, false);
    ASSERT_FALSE(restored) << c.what;
    EXPECT_EQ(restored.message().rfind("Nothing was restored:", 0), 0u) << restored.message();
    EXPECT_NE(restored.message().find(target + c.expected), std::string::npos) << restored.message();
    EXPECT_TRUE(test::sameFiles(before, after)) << c.what;
  }
}

TEST(HostileInput, RestoreRespectsAReadOnlyTable) {
  DemoInstall game;
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
  const std::string live = test::readFile(game.where.liveTable());
  setReadOnly(game.where.liveTable(), true);
  auto restored = restoreOriginal(platformFileSystem(), game.where);
  setReadOnly(game.where.liveTable(), false);
  ASSERT_FALSE(restored);
  EXPECT_NE(restored.message().find("read-only"), std::string::npos) << restored.message();
  EXPECT_EQ(test::readFile(game.where.liveTable()), live);
}

#ifdef _WIN32
// Where Windows takes no long paths, a path of MAX_PATH characters or more
// is refused with the remedy, where Windows would say only "not found".
TEST(HostileInput, APathTooLongForThisWindowsIsNamedWithTheRemedy) {
  DemoInstall game;
  const std::string folder = game.where.gameDir + "\\" + std::string(200, 'd');
  const std::string file = folder + "\\" + std::string(100, 'f') + ".xml";
  ASSERT_TRUE(CreateDirectoryW(widen(folder).c_str(), nullptr));  // Wine takes long paths
  SetEnvironmentVariableW(kLongPathsOffForTests, L"1");
  auto refused = platformFileSystem().open(file, OpenMode::CreateNew);
  SetEnvironmentVariableW(kLongPathsOffForTests, nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message().rfind(file + " is " + std::to_string(widen(file).size()) + " characters long", 0), 0u)
      << refused.message();
  EXPECT_NE(refused.message().find("LongPathsEnabled"), std::string::npos) << refused.message();
  EXPECT_FALSE(test::exists(file));
  auto opened = platformFileSystem().open(file, OpenMode::CreateNew);  // where long paths work, it does
  ASSERT_TRUE(opened) << opened.message();
  EXPECT_TRUE((*opened)->close());
}

TEST(HostileInput, ATableLockedByAnotherProgramIsRefused) {
  DemoInstall game;
  HANDLE lock = CreateFileW(widen(game.where.liveTable()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  auto outcome = test::installQuietly(game.where, {"Santa.xom"});
  CloseHandle(lock);
  ASSERT_FALSE(outcome);
  EXPECT_NE(outcome.message().find("in use by another program"), std::string::npos) << outcome.message();
  EXPECT_FALSE(test::exists(game.where.backupMarker()));
}
#endif

}  // namespace
}  // namespace brimwell

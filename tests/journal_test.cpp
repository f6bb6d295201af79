// The journal a killed run leaves: read as a whole or not at all, naming
// only the files of its own folders whatever someone wrote into it, and
// finished where the game lies now.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fileio/file_ops.h"
#include "fileio/journal.h"
#include "fileio/paths.h"
#include "fileio/staged_replacement.h"
#include "jobs/job_files.h"
#include "platform/file_lock.h"
#include "tests/cli_runner.h"
#include "tests/game_invariants.h"
#include "tests/leftover_check.h"
#include "tests/real_program.h"
#include "tests/recording_file_system.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

TEST(Journal, OnlyAWholeJournalIsRead) {
  const std::vector<JournalEntry> entries = {{"table", "a.xml.1-2-3f.brimwell-tmp", "a.xml.1-3-4e.brimwell-tmp"},
                                             {"slot 1", "b.xom.1-4.brimwell-tmp", "b.xom.1-5.brimwell-tmp"}};
  const std::string text = journalText(entries);
  auto read = parseJournal(text);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[1].target, "slot 1");
  EXPECT_EQ((*read)[1].previous, "b.xom.1-5.brimwell-tmp");

  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(parseJournal(crlf)) << "lines ending in CR LF, as an editor saves them";

  const struct {
    const char* what;
    std::string text;
  } damaged[] = {
      {"empty", ""},
      {"no end line", text.substr(0, text.size() - 4)},
      {"the next entry's first line where the end line belongs",
       "Brimwell journal 2\ntable\na.xml.1-2.brimwell-tmp\na.xml.1-3.brimwell-tmp\nslot 1\n"},
      {"no final line break", text.substr(0, text.size() - 1)},
      {"cut inside an entry", "Brimwell journal 2\ntable\na.xml.1-2.brimwell-tmp\nend\n"},
      {"an empty name", "Brimwell journal 2\ntable\n\na.xml.1-3.brimwell-tmp\nend\n"},
      {"another head", "Brimwell journal 9\nend\n"},
      {"an earlier version's, its staged file in another folder",
       "Brimwell journal 1\n/g/data/Tweak/W.xml\n/elsewhere/W.xml.1-2.brimwell-tmp\n/g/data/Tweak/W.xml.1-3.brimwell-tmp\n"
       "end\n"},
  };
  for (const auto& d : damaged) EXPECT_FALSE(parseJournal(d.text)) << d.what;
}

// A journal as someone could write it: each row names files outside the
// game's and the program's folders, or files of theirs that no job
// replaces, in one way or another.
struct HostileJournal {
  const char* what;
  bool inGame;  // beside the game's table, else beside the program
  std::function<std::string(const std::string& outside, const Locations& where)> text;
};

std::string entry(const std::string& target, const std::string& staged, const std::string& previous) {
  return target + "\n" + staged + "\n" + previous + "\n";
}

std::string v2(const std::string& entries) { return "Brimwell journal 2\n" + entries + "end\n"; }

const HostileJournal kHostileJournals[] = {
    {"absolute paths elsewhere (as earlier versions wrote them)", true,
     [](const std::string& o, const Locations&) {
       return "Brimwell journal 1\n" + entry(o + "/victim", o + "/new", o + "/gone") + "end\n";
     }},
    {"the table with its staged file elsewhere", true,
     [](const std::string& o, const Locations& w) {
       return "Brimwell journal 1\n" + entry(w.liveTable(), o + "/new", o + "/gone") + "end\n";
     }},
    {"a target up and out", true,
     [](const std::string&, const Locations&) {
       return v2(entry("..\\..\\..\\outside\\victim", "victim.1-2.brimwell-tmp", "victim.1-3.brimwell-tmp"));
     }},
    {"a target on another drive", true,
     [](const std::string&, const Locations&) {
       return v2(entry("D:\\victim", "victim.1-2.brimwell-tmp", "victim.1-3.brimwell-tmp"));
     }},
    {"a target on a share", true,
     [](const std::string&, const Locations&) {
       return v2(entry("\\\\server\\share\\victim", "victim.1-2.brimwell-tmp", "victim.1-3.brimwell-tmp"));
     }},
    {"a name that is no file of the game's", true,
     [](const std::string&, const Locations&) {
       return v2(entry("catalogue Fez.xom", "Fez.xom.1-2.brimwell-tmp", "Fez.xom.1-3.brimwell-tmp"));
     }},
    {"the table's staged file up and out", true,
     [](const std::string&, const Locations&) {
       return v2(entry("table", "../../../outside/new", "../../../outside/gone"));
     }},
    {"another file of the game as the table's staged file", true,
     [](const std::string&, const Locations&) {
       return v2(entry("table", "WormAttachmentsBACKUP.xml", "WormAttachments.xml.1-3.brimwell-tmp"));
     }},
    {"a catalogue name up and out", false,
     [](const std::string&, const Locations&) {
       return v2(entry("catalogue ../../outside/victim", "victim.1-2.brimwell-tmp", "victim.1-3.brimwell-tmp"));
     }},
    {"a catalogue file with its staged file elsewhere", false,
     [](const std::string&, const Locations&) {
       return v2(entry("catalogue Fez.xom", "..\\..\\outside\\new", "Fez.xom.1-3.brimwell-tmp"));
     }},
};

TEST(Journal, AHostileJournalTouchesNothingAndIsNamed) {
  for (const HostileJournal& row : kHostileJournals) {
    for (const char* command : {"where", "installed", "install", "restore"}) {
      test::DemoInstall game;
      const std::string outside = game.scratch / "outside";
      std::filesystem::create_directories(test::pathOf(outside));
      test::writeFile(outside + "/victim", "the player's file");
      test::writeFile(outside + "/new", "what someone wants there");
      test::writeFile(outside + "/gone", "the player's other file");
      const std::string journal = row.inGame ? game.where.gameJournal() : game.where.appJournal();
      test::writeFile(journal, row.text(outside, game.where));
      const test::Snapshot before = test::snapshot(game.scratch.path());

      std::vector<std::string> args = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, command};
      if (std::string_view(command) == "install") args.push_back("Fez.xom");
      const test::CliRun run = test::cli(args);
      const std::string where = std::string(row.what) + ", then " + command;
      EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << where;
      EXPECT_TRUE(test::has(run.err, journal) && test::has(run.err, "is damaged")) << where << ": " << run.err;
      if (std::string_view(command) == "install" || std::string_view(command) == "restore") {
        EXPECT_NE(run.status, 0) << where;
      }
    }
  }
}

// A run stopped halfway by hand: the new content of each file staged beside
// it, the journal written, nothing replaced yet. Returns the staged files.
std::vector<std::string> leaveHalfDoneRun(const Locations& where, const std::string& newTable,
                                          const std::string& newSlot1 = "") {
  std::vector<JournalEntry> entries;
  std::vector<std::string> stagedFiles;
  auto stage = [&](const std::string& name, const std::string& target, const std::string& content) {
    const std::string staged = temporaryPathFor(target);
    test::writeFile(staged, content);
    stagedFiles.push_back(staged);
    entries.push_back({name, std::string(fileNameOf(staged)), std::string(fileNameOf(temporaryPathFor(target)))});
  };
  stage("table", where.liveTable(), newTable);
  if (!newSlot1.empty()) stage("slot 1", where.slotModel(hatSlots()[0]), newSlot1);
  test::writeFile(where.gameJournal(), journalText(entries));
  return stagedFiles;
}

TEST(Journal, AGameMovedOrCopiedAfterAKillIsFinishedWhereItLiesNow) {
  for (bool copied : {false, true}) {
    test::DemoInstall game;
    const std::string before = test::readFile(game.where.liveTable());
    const std::string newTable = before + "<!-- the run's new table -->\n";
    leaveHalfDoneRun(game.where, newTable);
    const std::string moved = game.scratch / "moved game";
    std::filesystem::copy(test::pathOf(game.where.gameDir), test::pathOf(moved),
                          std::filesystem::copy_options::recursive);
    if (!copied) std::filesystem::remove_all(test::pathOf(game.where.gameDir));

    const test::CliRun run = test::cli({"--app-dir", game.where.appDir, "--game-dir", moved, "installed"});
    EXPECT_EQ(run.status, 0) << run.err;
    const Locations now{game.where.appDir, moved};
    EXPECT_EQ(test::readFile(now.liveTable()), newTable) << (copied ? "copied" : "moved");
    EXPECT_FALSE(test::exists(now.gameJournal()));
    EXPECT_FALSE(test::hasTemporaryFiles(test::snapshot(moved)));
    if (copied) {
      EXPECT_EQ(test::readFile(game.where.liveTable()), before) << "the game it was copied from is left alone";
      EXPECT_TRUE(test::exists(game.where.gameJournal()));
    }
  }
}

// Each file the recovery moves into place is pushed to the disk with its
// folder before the journal is removed: else a power cut could keep the
// journal's removal and lose the move of a slot in another folder.
TEST(Journal, EachFileFinishedOutlivesAPowerCut) {
  test::DemoInstall game;
  const std::string table = test::readFile(game.where.liveTable());
  const std::vector<std::string> staged =
      leaveHalfDoneRun(game.where, table + "<!-- the run's new table -->\n", demo::hatModel("Santa.xom"));
  test::RecordingFileSystem recorder(platformFileSystem());
  for (const std::string& file : staged) recorder.writtenEarlier(file);
  Status finished = finishJournaledReplacement(recorder, game.where.gameJournal(), JobFiles(game.where, JobFolder::Game));
  EXPECT_TRUE(finished) << finished.message();
  EXPECT_EQ(recorder.replaces(), 2);
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[0])), demo::hatModel("Santa.xom"));
}

// Finishing a run is itself made to fail at each of its file operations in
// turn, with none, some or all of the run's files already in place: a
// failure keeps the journal and says so (a failed look is never taken for
// a missing file), success means every file holds its new content, and a
// later try finishes what a failed one left.
TEST(Journal, FinishingThatFailsAtAnyStepKeepsTheJournalForTheNextTry) {
  for (std::size_t replacedBefore : {0u, 1u, 2u}) {
    long n = 1;
    for (;; ++n) {
      test::DemoInstall game;
      const Locations& w = game.where;
      const std::string newTable = test::readFile(w.liveTable()) + "<!-- the run's new table -->\n";
      const std::vector<std::string> staged = leaveHalfDoneRun(w, newTable, demo::hatModel("Santa.xom"));
      const std::vector<std::string> targets = {w.liveTable(), w.slotModel(hatSlots()[0])};
      for (std::size_t i = 0; i < replacedBefore; ++i)
        std::filesystem::rename(test::pathOf(staged[i]), test::pathOf(targets[i]));
      const std::string where = std::to_string(replacedBefore) + " in place, operation " + std::to_string(n);

      test::FaultyFileSystem fs(platformFileSystem());
      fs.failAt(n);
      const JobFiles names(w, JobFolder::Game);
      Status finished = finishJournaledReplacement(fs, w.gameJournal(), names);
      const bool allDone = test::readFile(w.liveTable()) == newTable &&
                           test::readFile(targets[1]) == demo::hatModel("Santa.xom");
      if (finished) {
        EXPECT_TRUE(allDone) << where;
        EXPECT_FALSE(test::exists(w.gameJournal())) << where;
        if (fs.operations() < n) break;  // no operation failed: every one was tried
        continue;
      }
      EXPECT_TRUE(test::has(finished.message(), "injected failure") &&
                  test::has(finished.message(), "delete " + w.gameJournal() + ", then use \"Restore Original\""))
          << where << ": " << finished.message();
      EXPECT_TRUE(test::exists(w.gameJournal())) << where << ": the journal is needed for the next try";
      Status retried = finishJournaledReplacement(platformFileSystem(), w.gameJournal(), names);
      EXPECT_TRUE(retried) << where << ": " << retried.message();
      EXPECT_EQ(test::readFile(w.liveTable()), newTable) << where;
      EXPECT_EQ(test::readFile(targets[1]), demo::hatModel("Santa.xom")) << where;
      if (HasFailure()) return;
    }
    EXPECT_GT(n, 6) << "too few operations to prove anything";
  }
}

// The uninstaller's look at the game (run with administrator rights) leaves
// a journal for the player's own next run of Brimwell to finish.
TEST(Journal, ALookOnlyChangesNothing) {
  test::DemoInstall game;
  const std::string table = test::readFile(game.where.liveTable());
  leaveHalfDoneRun(game.where, table + "<!-- the run's new table -->\n");
  const test::Snapshot before = test::snapshot(game.scratch.path());
  const test::CliRun run =
      test::cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "installed", "--look-only"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(test::has(run.err, "stopped halfway")) << run.err;
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));
}

#ifndef _WIN32
// Another process is finishing a run stopped halfway when `installed` starts:
// it waits for it and lists the finished game, never the half-finished one.
TEST(Journal, InstalledWaitsForARunBeingFinished) {
  test::DemoInstall game;
  const std::string table = test::readFile(game.where.liveTable());
  leaveHalfDoneRun(game.where, test::tableWith(table, {"Santa.xom"}), demo::hatModel("Santa.xom"));
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  const pid_t finisher = fork();
  if (finisher == 0) {
    auto gameLock = tryLockFile(joinPath(game.where.gameDir, "\\Brimwell.lock"));
    auto appLock = tryLockFile(joinPath(game.where.appDir, "\\Brimwell.lock"));
    if (!gameLock || !*gameLock || !appLock || !*appLock) _exit(3);
    (void)!write(held[1], "h", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Status finished = finishJournaledReplacement(platformFileSystem(), game.where.gameJournal(),
                                                 JobFiles(game.where, JobFolder::Game));
    _exit(finished ? 0 : 4);
  }
  char signal = 0;
  ASSERT_EQ(read(held[0], &signal, 1), 1);
  const test::CliRun run =
      test::cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "installed"});
  int status = 0;
  waitpid(finisher, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(test::has(run.out, "Santa")) << "listed: " << run.out << run.err;
  close(held[0]);
  close(held[1]);
}

// Someone who guessed a temporary's name puts a link (or a folder) there
// first: the file is never opened through it, another name is drawn, and
// nothing outside changes.
TEST(TemporaryFiles, ANameTakenByALinkOrAFolderIsNeverWrittenThrough) {
  const struct {
    const char* what;
    std::function<void(const std::string& at, const std::string& outside)> plant;
  } planted[] = {
      {"a link to a file outside",
       [](const std::string& at, const std::string& o) { std::filesystem::create_symlink(o + "/victim", at); }},
      {"a dangling link", [](const std::string& at,
                             const std::string& o) { std::filesystem::create_symlink(o + "/not yet", at); }},
      {"a folder", [](const std::string& at, const std::string&) { std::filesystem::create_directory(at); }},
  };
  for (const auto& p : planted) {
    test::DemoInstall game;
    const std::string outside = game.scratch / "outside";
    std::filesystem::create_directories(test::pathOf(outside));
    test::writeFile(outside + "/victim", "the player's file");
    test::FaultyFileSystem fs(platformFileSystem());
    std::set<std::string> plantedFor;  // each target's first temporary only
    fs.failWhen([&](test::Op op, const std::string& path) {
      if (op == test::Op::Open && path.ends_with(kTemporarySuffix) && plantedFor.insert(targetOfTemporary(path)).second) {
        p.plant(path, outside);
        test::notePlanted(path);  // someone else's: a folder there stays
      }
      return false;
    });
    auto installed = test::installQuietly(game.where, test::firstHats(2), fs);
    ASSERT_TRUE(installed) << p.what << ": " << installed.message();
    EXPECT_GT(plantedFor.size(), 3u) << p.what;
    EXPECT_EQ(test::readFile(outside + "/victim"), "the player's file") << p.what;
    EXPECT_EQ(test::filesBelow(outside), std::vector<std::string>{"victim"}) << p.what;
    EXPECT_FALSE(std::filesystem::is_symlink(test::pathOf(game.where.liveTable()))) << p.what;
    EXPECT_TRUE(test::has(test::readFile(game.where.liveTable()), "Santa")) << p.what;
    // The links a run finds at its temporaries' names go as links.
    for (const auto& e : std::filesystem::recursive_directory_iterator(test::pathOf(game.scratch.path())))
      EXPECT_FALSE(e.is_symlink()) << p.what << ": " << e.path();
  }
}
#endif

}  // namespace
}  // namespace brimwell

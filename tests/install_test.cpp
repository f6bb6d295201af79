// Tests of the install run: its checks in advance, the files it writes and
// what a failure leaves.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>

#include "game/attachment_table.h"
#include "game/hat_entries.h"
#include "catalogue/game_hat_clash.h"
#include "jobs/install.h"
#include "fileio/paths.h"
#include "catalogue/hat_name.h"
#include "tests/game_invariants.h"
#include "tests/model_cases.h"
#include "tests/model_writer.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::FaultyFileSystem;
using test::Op;

// Keeps every status line and progress percentage the run reports, in the order they arrive, so a
// test can compare the whole sequence.
class RecordingObserver final : public InstallObserver {
 public:
  void showStatus(std::string_view text) override { statuses.emplace_back(text); }
  void showProgress(int percent) override { progress.push_back(percent); }
  std::vector<std::string> statuses;
  std::vector<int> progress;
};

using test::firstHats;
using test::hasTemporaryFiles;
using test::logOf;
using test::tableWith;

// Runs AddHat with the fixed clock, so the log records the run writes can be compared with records
// built from test::fixedTime.
Result<InstallOutcome> install(FileSystem& fs, const Locations& where, const std::vector<std::string>& selection,
                               RecordingObserver& observer) {
  return AddHat(fs, where, selection, observer, test::fixedTime);
}

// Shorter form for tests that do not inspect progress: it uses the real file system and an
// observer that is thrown away.
Result<InstallOutcome> install(const Locations& where, const std::vector<std::string>& selection) {
  RecordingObserver observer;
  return install(platformFileSystem(), where, selection, observer);
}

TEST(InstallRun, SeventeenHatsOnAFreshGame) {
  DemoInstall game;
  const std::string original = test::readFile(game.where.liveTable());
  // The loop below pairs selection[i] with hatSlots()[i]. outcome->hats follows the selection
  // order, so index 2 is the third pick and index 16 holds the last slot's mesh id.
  const auto selection = firstHats(17);
  RecordingObserver observer;
  auto outcome = install(platformFileSystem(), game.where, selection, observer);
  ASSERT_TRUE(outcome) << outcome.message();
  EXPECT_TRUE(outcome->notes.empty());
  ASSERT_EQ(outcome->hats.size(), 17u);
  EXPECT_EQ(outcome->hats[2].hatName, "Pilot");
  EXPECT_EQ(outcome->hats[16].slot.meshId, "D10_05");

  const std::string live = test::readFile(game.where.liveTable());
  EXPECT_EQ(live, tableWith(original, selection));
  // On a first run the untouched live table is copied to the backup, so the backup equals the
  // table read before the run.
  EXPECT_EQ(test::readFile(game.where.backupTable()), original);
  EXPECT_TRUE(test::exists(game.where.backupMarker()));
  EXPECT_EQ(test::readFile(game.where.backupMarker()), game.where.gameDir);  // the folder it marks
  EXPECT_EQ(test::readFile(game.where.installLog()), logOf(selection));

  // 119 new entries: 34 references and 85 objects.
  auto table = AttachmentTable::load(live, "live");
  ASSERT_TRUE(table);
  std::vector<std::string> ids;
  // Extract gives the hat name of a catalogue file name, and objectIds(hatIds(...)) gives the ids
  // of the objects that hat adds. Only the 85 object ids are looked up here; the 34 references are
  // not checked by id.
  for (const std::string& entry : selection)
    for (const std::string& id : objectIds(hatIds(Extract(entry)))) ids.push_back(id);
  EXPECT_EQ(table->existingIds(ids).size(), 85u);

  // Each slot's model now holds its selected hat's bytes, and the slot's backup holds the demo
  // game's own model for that slot.
  for (std::size_t i = 0; i < 17; ++i) {
    const HatSlot& slot = hatSlots()[i];
    EXPECT_EQ(test::readFile(game.where.slotModel(slot)), demo::hatModel(selection[i])) << slot.label;
    EXPECT_EQ(test::readFile(game.where.slotModelBackup(slot)), demo::slotModel(slot)) << slot.label;
  }

  // The expected statuses are one start message followed by seventeen finish messages, one per
  // hat: resize fills indexes 1 to 17 with the finish text.
  std::vector<std::string> statuses(1, "Starting to copy: ");
  statuses.resize(18, "State: Finished");
  EXPECT_EQ(observer.statuses, statuses);
  // Only the number of 100 values is checked, one per hat. Any other percentages the run reports
  // are not constrained.
  EXPECT_EQ(std::count(observer.progress.begin(), observer.progress.end(), 100), 17);
  // After a successful run no temporary file may remain anywhere in the scratch folder.
  EXPECT_FALSE(hasTemporaryFiles(test::snapshot(game.scratch.path())));
}

TEST(InstallRun, EveryRunStartsFromTheBackupAndKeepsTheGamesModels) {
  DemoInstall game;
  const std::string original = test::readFile(game.where.liveTable());
  // The same selection is run twice. Identical files afterwards show that each run builds the live
  // table from the backup instead of adding to the previous run's table, and that the slot backups
  // keep the game's models rather than the first run's hats.
  ASSERT_TRUE(install(game.where, {"Pilot.new.xom", "Santa.xom"}));
  const test::Snapshot afterFirst = test::snapshot(game.scratch.path());
  ASSERT_TRUE(install(game.where, {"Pilot.new.xom", "Santa.xom"}));
  test::Snapshot afterSecond = test::snapshot(game.scratch.path());
  // Only the log grows: it holds four added records, two per run, and no removal, because the
  // second run installs the same hats.
  EXPECT_EQ(afterSecond.at("app/log.txt"), logOf({"Pilot.new.xom", "Santa.xom", "Pilot.new.xom", "Santa.xom"}));
  afterSecond.erase("app/log.txt");
  test::Snapshot firstWithoutLog = afterFirst;
  firstWithoutLog.erase("app/log.txt");
  EXPECT_TRUE(test::sameFiles(firstWithoutLog, afterSecond)) << "the same run again changes nothing but the log";

  // Santa alone now takes slot 1; Pilot's entries are gone from the table,
  // and the log says Pilot was taken out.
  ASSERT_TRUE(install(game.where, {"Santa.xom"}));
  // The third run appends Pilot's removal first and then Santa's addition, the removed-then-added
  // order of appendRunLogRecords.
  EXPECT_EQ(test::readFile(game.where.installLog()),
            logOf({"Pilot.new.xom", "Santa.xom", "Pilot.new.xom", "Santa.xom"}) +
                formatLogRecord(Extract("Pilot.new.xom"), test::fixedTime(), HatLogEvent::Removed) +
                logOf({"Santa.xom"}));
  EXPECT_EQ(test::readFile(game.where.liveTable()), tableWith(original, {"Santa.xom"}));
  // The backup still holds the table from before the first run. Later runs read it but do not
  // rewrite it.
  EXPECT_EQ(test::readFile(game.where.backupTable()), original);
  const HatSlot& first = hatSlots()[0];
  EXPECT_EQ(test::readFile(game.where.slotModel(first)), demo::hatModel("Santa.xom"));
  EXPECT_EQ(test::readFile(game.where.slotModelBackup(first)), demo::slotModel(first));
}

TEST(InstallRun, HatNamesOutsideTheAnsiCodePageWork) {
  DemoInstall game;
  const std::string ninja = "\xE5\xBF\x8D\xE8\x80\x85";  // two CJK characters
  test::writeFile(game.where.catalogueModel(ninja + ".xom"), test::modelBytes("ninja model"));
  ASSERT_TRUE(install(game.where, {ninja + ".xom", "Caf\xC3\xA9.xom"}).status().message().find("Caf") !=
              std::string::npos);  // the second one is missing: refused, and named
  auto outcome = install(game.where, {ninja + ".xom"});
  ASSERT_TRUE(outcome) << outcome.message();
  // The live table stores the hat name as its UTF-8 bytes, even where the ANSI code page cannot
  // hold them.
  EXPECT_NE(test::readFile(game.where.liveTable()).find("<Value>" + ninja + "</Value>"), std::string::npos);
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[0])), test::modelBytes("ninja model"));
  // Only the log passes through toLogEncoding, so its expected content is the converted record,
  // not the UTF-8 one.
  EXPECT_EQ(test::readFile(game.where.installLog()), toLogEncoding(formatLogRecord(ninja, test::fixedTime())));
}

// Every case must be refused with a message that begins with "No file was changed:" and has one
// "\n- " line per problem. The scratch folder must also stay byte for byte as it was before the
// run.
TEST(InstallRun, RefusesBeforeWritingAnythingAndNamesEveryProblem) {
  struct Case {
    const char* what;
    std::vector<std::string> selection;
    // arrange damages the fresh demo game before the run. Each string in expected must appear
    // somewhere in the message.
    std::function<void(Locations&)> arrange;
    std::vector<std::string> expected;
    std::size_t problems = 1;  // lines in the message
  };
  // Returns an arrange step that writes a loadable model into the catalogue folder under each
  // given name.
  auto catalogueHas = [](std::vector<std::string> names) {
    return [names](Locations& w) {
      for (const std::string& n : names) test::writeFile(w.catalogueModel(n), test::modelBytes(n));
    };
  };
  const Case cases[] = {
      {"unknown game folder",
       {"Santa.xom"},
       [](Locations& w) { w.gameDir.clear(); },
       {"Worms 4 Mayhem was not found: choose its folder in the Game menu."}},
      {"live table missing before the backup",
       {"Santa.xom"},
       [](Locations& w) { std::filesystem::remove(test::pathOf(w.liveTable())); },
       {"WormAttachments.xml does not exist"}},
      {"backup missing although the marker exists",
       {"Santa.xom"},
       [](Locations& w) { test::writeFile(w.backupMarker(), ""); },
       {"backup.cfg says", "WormAttachmentsBACKUP.xml is missing"}},
      {"missing model and two hats of one name",
       {"Pilot.new.xom", "Gone.xom", "Pilot.xom"},
       [](Locations& w) { test::writeFile(w.catalogueModel("Pilot.xom"), test::modelBytes("Pilot.xom")); },
       {"Gone.xom", "\"Pilot.new.xom\" and \"Pilot.xom\" both have the hat name \"Pilot\""},
       2},
      {"files that are not models",
       {"Santa.xom", "Pumpkin.xom"},
       [](Locations& w) {
         // There are two bad files: an empty one, and 210 bytes that do not begin with the
         // signature the message names. Each gets its own problem line, so the count is two.
         test::writeFile(w.catalogueModel("Santa.xom"), "");
         test::writeFile(w.catalogueModel("Pumpkin.xom"),
                         std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) + std::string(200, '\0'));
       },
       {"Santa.xom is not a model the game can load: it is empty. Leave Santa.xom out of the selection, and get the "
        "hat again from where it came (Hats > \"Import hat files...\" puts the new copy over this one), or delete "
        "the file from Brimwell's custom_hats folder.",
        "Pumpkin.xom is not a model the game can load: it does not start with MOIK. Leave Pumpkin.xom out"},
       2},
      {"a hat the game already has, once per hat",
       {"Army.xom", "Santa.xom"},
       catalogueHas({"Army.xom"}),
       {"\n- The game already has a hat named Army; leave Army.xom out"}},
      {"new hats whose ids meet, once per pair",
       {"Foo.xom", "Foo-1.xom", "Foo-2.xom", "Foo-1-0.xom"},
       catalogueHas({"Foo.xom", "Foo-1.xom", "Foo-2.xom", "Foo-1-0.xom"}),
       {"\"Foo.xom\" and \"Foo-1.xom\" would both put an object with the id \"WXFE.A.Hat.Foo-1\"",
        "\"Foo.xom\" and \"Foo-2.xom\" would both put an object with the id \"WXFE.A.Hat.Foo-2\"",
        "\"Foo-1.xom\" and \"Foo-1-0.xom\" would both put an object with the id \"WXFE.A.Hat.Foo-1-0\""},
       3},
      {"entries that are not catalogue file names",
       {"./Santa.xom", "../Outside.xom", "custom_hats/Santa.xom", "sub\\Santa.xom", ".", "..", ".hidden.xom", ".xom"},
       [](Locations& w) {
         // Outside.xom exists one folder up, in appDir, so "../Outside.xom" is refused for its
         // form and not as a missing file. The dot-named files exist too, so their only problem is
         // the leading dot. All eight entries are counted, including those with no expected
         // fragment.
         test::writeFile(w.appDir + kPathSeparator + "Outside.xom", test::modelBytes("Outside.xom"));
         test::writeFile(w.catalogueModel(".hidden.xom"), test::modelBytes(".hidden.xom"));
         test::writeFile(w.catalogueModel(".xom"), test::modelBytes(".xom"));
       },
       {"\"./Santa.xom\" is not the name of a file in the catalogue folder", "\"../Outside.xom\" is not",
        "\"sub\\Santa.xom\" is not", "\"..\" is not",
        "\".hidden.xom\" has no hat name: its file name starts with a dot",
        "\".xom\" has no hat name: its file name starts with a dot"},
       8},
      {"table that is not XML, before the backup",
       {"Santa.xom"},
       [](Locations& w) { test::writeFile(w.liveTable(), "<xomArchive><xomObjects>"); },
       {"WormAttachments.xml is not a readable XML file", "repair the game's installation"}},
      {"backup that is not XML",
       {"Santa.xom"},
       [](Locations& w) {
         // Writing the marker makes the run read this damaged backup, and the message must tell
         // the user to restore the original table in its place.
         test::writeFile(w.backupTable(), "<xomArchive><xomObjects>");
         test::writeFile(w.backupMarker(), "");
       },
       {"WormAttachmentsBACKUP.xml is not a readable XML file",
        "put the game's original WormAttachments.xml in its place"}},
  };
  // The cases are copied into a vector so that cases holding bytes that are not UTF-8, or that
  // depend on the platform, can be appended.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A name from a command line or a foreign file system that is not UTF-8.
  all.push_back({"hat name that is not valid UTF-8",
                 {"Caf\xE9.xom"},
                 [](Locations&) {},
                 {"\"Caf\xE9.xom\"", "not valid UTF-8"},
                 2});  // and its model is missing
#ifndef _WIN32         // Windows allows no control characters in file names at all
  all.push_back(
      {"control character in a hat name",
       {"Bad\tname.xom"},
       [](Locations& w) { test::writeFile(w.catalogueModel("Bad\tname.xom"), test::modelBytes("Bad\tname.xom")); },
       {"control character"}});
#endif
  // Each case gets a fresh demo game, so one case's damage cannot carry over to the next.
  for (const Case& c : all) {
    DemoInstall game;
    c.arrange(game.where);
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto outcome = install(game.where, c.selection);
    ASSERT_FALSE(outcome) << c.what;
    // rfind starting at position 0 can only match at the start, so this checks that the message
    // begins with the phrase.
    EXPECT_EQ(outcome.message().rfind("No file was changed:", 0), 0u) << outcome.message();
    for (const std::string& part : c.expected)
      EXPECT_NE(outcome.message().find(part), std::string::npos) << c.what << ": " << outcome.message();
    std::size_t lines = 0;
    // Counts "\n- ", the marker of each listed problem. ++at moves past each match so the same one
    // is not found again.
    for (std::size_t at = 0; (at = outcome.message().find("\n- ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, c.problems) << c.what << ": " << outcome.message();
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << c.what;
  }
}

// A few models of the reader's table as the catalogue's Fez.xom: a good one
// goes into the game, a damaged one is named and the game is left as it was.
TEST(InstallRun, InstallsOnlyModelsTheGameCanLoad) {
  // Only these named cases from test::modelCases() are run here; the rest are skipped.
  const std::set<std::string> rows = {"whole", "an unknown class with parts", "cut inside the picture",
                                      "one byte longer", "a reference to the wrong class"};
  for (const test::ModelCase& c : test::modelCases()) {
    if (!rows.count(c.what)) continue;
    DemoInstall game;
    test::writeFile(game.where.catalogueModel("Fez.xom"), c.bytes);
    const test::Snapshot before = test::snapshot(game.scratch.path());
    auto outcome = install(game.where, {"Fez.xom"});
    // An empty refusal marks a model the game can load: it must install, and its bytes must land
    // unchanged in the first slot.
    if (c.refusal.empty()) {
      EXPECT_TRUE(outcome) << c.what << ": " << outcome.message();
      EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[0])), c.bytes) << c.what;
      continue;
    }
    ASSERT_FALSE(outcome) << c.what;
    EXPECT_NE(outcome.message().find(c.refusal), std::string::npos) << c.what << ": " << outcome.message();
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << c.what;
  }
}

TEST(InstallRun, AHatTheGameHasIsRefusedWhenPickedWithTheRunsWords) {
  test::DemoInstall game;
  // Santa.xom clashes with nothing, and each Army file clashes. The result has one entry per
  // picked file, empty where the file is accepted.
  const std::vector<std::string> picked = {"Santa.xom", "Army.xom", "Army.new.xom"};
  // Brimwell renames nothing: the words say what the player can do instead.
  auto clash = [](const std::string& file) {
    return "The game already has a hat named Army; leave " + file +
           " out, or give the file another name in Brimwell's custom_hats folder (in Windows Explorer) and open "
           "Brimwell again";
  };
  const std::vector<std::string> refused = {"", clash("Army.xom"), clash("Army.new.xom")};
  EXPECT_EQ(clashesWithGameHats(platformFileSystem(), game.where, picked), refused);
  // Against the backup, not the live table: a hat of the last run is no clash.
  ASSERT_TRUE(test::installQuietly(game.where, {"Santa.xom"}));
  EXPECT_EQ(clashesWithGameHats(platformFileSystem(), game.where, picked), refused);
  // Without a game or a readable table nothing is refused here: the run says why.
  Locations noGame = game.where;
  noGame.gameDir.clear();
  EXPECT_EQ(clashesWithGameHats(platformFileSystem(), noGame, picked), std::vector<std::string>(3));
  // A backup cut short is not readable XML, so there is no list of game hats to compare against,
  // and again nothing is refused here.
  test::writeFile(game.where.backupTable(), "<xomArchive>");
  EXPECT_EQ(clashesWithGameHats(platformFileSystem(), game.where, picked), std::vector<std::string>(3));
}

TEST(InstallRun, AMarkerThatCannotBeLookedAtIsNotTakenForAbsent) {
  DemoInstall game;
  ASSERT_TRUE(install(game.where, {"Santa.xom"}));
  const test::Snapshot before = test::snapshot(game.scratch.path());
  FaultyFileSystem fs(platformFileSystem());
  // Only queries on backup.cfg fail. The run must report that as an error naming the file instead
  // of treating the marker as absent and building a new backup over the one from the first run.
  fs.failWhen([](Op op, const std::string& path) { return op == Op::Query && path.ends_with("backup.cfg"); });
  RecordingObserver observer;
  auto outcome = install(fs, game.where, {"Halo.xom"}, observer);
  ASSERT_FALSE(outcome);
  EXPECT_NE(outcome.message().find("backup.cfg"), std::string::npos) << outcome.message();
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));
}

// A replacement refused at any file, a holder found by the check, or a full
// disk: the game's files and the program's are all as before, no temporary
// file stays, and the message names the file and says nothing was changed.
TEST(InstallRun, ARefusedReplacementOrAFullDiskLeavesEveryFileAsBefore) {
  const std::vector<std::string> selection = {"Santa.xom", "Pumpkin.xom", "Halo.xom"};
  struct Case {
    const char* step;
    std::function<bool(Op, const std::string&)> rule;
    const char* message;  // what the message holds
  };
  // Refused once: putting the file back afterwards works, as it would for
  // a file another program opened just then.
  auto replacing = [](const char* end) {
    // Each rule has its own refused flag, captured by value in a mutable lambda. It fails only the
    // first Replace of a path with that ending and lets every later one through, including the one
    // that puts the file back.
    return [end, refused = false](Op op, const std::string& p) mutable {
      if (refused || op != Op::Replace || !p.ends_with(end)) return false;
      return refused = true;
    };
  };
  const Case cases[] = {
      {"backup", replacing("WormAttachmentsBACKUP.xml"),
       "WormAttachmentsBACKUP.xml could not be replaced, so nothing was changed"},
      {"a kept original", replacing("B06_Det_Detail05BACKUP.xom"),
       "BACKUP.xom could not be replaced, so nothing was changed"},
      {"a slot", replacing("B07_Det_Detail05.xom"),
       "B07_Det_Detail05.xom could not be replaced, so nothing was changed"},
      {"the table", replacing("WormAttachments.xml"),
       "WormAttachments.xml could not be replaced, so nothing was changed"},
      {"the marker", replacing("backup.cfg"), "backup.cfg could not be replaced, so nothing was changed"},
      {"a slot held by another program",
       [](Op op, const std::string& p) { return op == Op::Probe && p.ends_with("B07_Det_Detail05.xom"); },
       "it is in use by another program"},
      {"a model read halfway", [](Op op, const std::string& p) { return op == Op::Read && p.ends_with("Halo.xom"); },
       "No file was changed"},
  };
  for (const Case& c : cases) {
    DemoInstall game;
    const test::Snapshot before = test::snapshot(game.scratch.path());
    FaultyFileSystem fs(platformFileSystem());
    fs.failWhen(c.rule);
    RecordingObserver observer;
    auto outcome = install(fs, game.where, selection, observer);
    ASSERT_FALSE(outcome) << c.step;
    EXPECT_NE(outcome.message().find(c.message), std::string::npos) << c.step << ": " << outcome.message();
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << c.step;
    // The run may fail before it reports any status; when it has reported one, the last must be
    // kCopyFailed.
    if (!observer.statuses.empty()) {
      EXPECT_EQ(observer.statuses.back(), kCopyFailed) << c.step;
    }
  }

  DemoInstall full;
  const test::Snapshot before = test::snapshot(full.scratch.path());
  FaultyFileSystem fs(platformFileSystem());
  // The file system reports 600 * 1024 as its free space, which this run must judge too little
  // before it writes anything.
  fs.reportFreeSpace(600 * 1024);
  RecordingObserver observer;
  auto outcome = install(fs, full.where, selection, observer);
  ASSERT_FALSE(outcome);
  EXPECT_NE(outcome.message().find("is too full"), std::string::npos) << outcome.message();
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(full.scratch.path())));
}

// The game's files are right, but the log can't be written: the run
// succeeds and says so. The record of which catalogue files the hats came
// from is part of the run: one that can't be written changes nothing.
TEST(InstallRun, ALogThatCannotBeWrittenIsAWarningARecordRefusesTheRun) {
  const std::vector<std::string> selection = {"Santa.xom", "Pumpkin.xom"};
  // Both files get the same fault, on opening or on replacing, but the run must react differently
  // to each.
  for (const char* file : {"log.txt", "BrimwellInstalledHats.txt"}) {
    DemoInstall game;
    const std::string original = test::readFile(game.where.liveTable());
    const test::Snapshot before = test::snapshot(game.scratch.path());
    FaultyFileSystem fs(platformFileSystem());
    fs.failWhen(
        [file](Op op, const std::string& p) { return (op == Op::Open || op == Op::Replace) && p.ends_with(file); });
    RecordingObserver observer;
    auto outcome = install(fs, game.where, selection, observer);
    // A record of installed hats that cannot be written refuses the whole run, and every file
    // stays as it was.
    if (std::string_view(file) == "BrimwellInstalledHats.txt") {
      ASSERT_FALSE(outcome) << file;
      EXPECT_TRUE(test::has(outcome.message(), file)) << outcome.message();
      EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << file;
      continue;
    }
    // A log that cannot be written adds exactly one note, and the table, the slots and the absence
    // of temporary files are all as in a normal run.
    ASSERT_TRUE(outcome) << file << ": " << outcome.message();
    ASSERT_EQ(outcome->notes.size(), 1u) << file;
    EXPECT_NE(outcome->notes[0].find("The hats are installed, but"), std::string::npos) << outcome->notes[0];
    EXPECT_EQ(test::readFile(game.where.liveTable()), tableWith(original, selection)) << file;
    EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[1])), demo::hatModel("Pumpkin.xom")) << file;
    EXPECT_FALSE(hasTemporaryFiles(test::snapshot(game.scratch.path()))) << file;
  }
}

}  // namespace
}  // namespace brimwell

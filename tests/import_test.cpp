// Importing hat files into the catalogue: model and preview pairing, files
// the catalogue has already (same bytes, other bytes), folders, files that
// are not models, and failures at any step.
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "fileio/paths.h"
#include "jobs/run_lock.h"
#include "jobs/import.h"
#include "tests/model_cases.h"
#include "tests/test_support.h"
#include "tests/zip_maker.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::DemoInstall;
using test::FaultyFileSystem;
using test::Snapshot;

std::string in(const std::string& folder, const std::string& name) { return folder + kPathSeparator + name; }

// A model of other bytes under the catalogue's name Halo.xom: on Windows in
// another letter case, which names the same file there (elsewhere it would
// be another file).
#ifdef _WIN32
const std::string kDroppedHalo = "halo";
#else
const std::string kDroppedHalo = "Halo";
#endif

struct Drop {
  DemoInstall game;
  std::string dir = game.scratch / "drop";
  std::string catalogue = game.where.catalogueDir();
  Drop() {
    test::writeFile(in(dir, "Viking.xom"), demo::hatModel("Viking.xom"));
    test::writeFile(in(dir, "Viking.jpg"), "viking picture");
    test::writeFile(in(dir, "Santa.xom"), demo::hatModel("Santa.xom"));               // as the catalogue has it
    test::writeFile(in(dir, kDroppedHalo + ".xom"), demo::hatModel("Halo, remade"));  // other bytes
    test::writeFile(in(dir, kDroppedHalo + ".jpg"), "new halo picture");              // named after the dropped file
    test::writeFile(in(dir, "readme.txt"), "text");
    test::writeFile(in(dir, "Stray.jpg"), "a picture without a model");
    test::writeFile(in(dir + kPathSeparator + "pack", "Bolt.xom"), demo::hatModel("Bolt.xom"));
    test::writeFile(in(dir + kPathSeparator + "pack", "Bolt.jpg"), "bolt picture");
    test::writeFile(in(dir + kPathSeparator + "pack", "notes.txt"), "ignored inside a folder");
  }
  std::vector<std::string> everything() const {
    return {in(dir, "Viking.xom"), in(dir, "Viking.jpg"), in(dir, "Santa.xom"), in(dir, kDroppedHalo + ".xom"),
            in(dir, "readme.txt"), in(dir, "Stray.jpg"),  in(dir, "pack"),      in(dir, "Missing.xom")};
  }
};

TEST(CatalogueImport, PlansEachKindOfDroppedFile) {
  Drop drop;
  const Snapshot before = test::snapshot(drop.game.scratch.path());
  ImportPlan plan = planImport(platformFileSystem(), drop.game.where, drop.everything());
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(drop.game.scratch.path()))) << "planning writes nothing";

  struct Expected {
    std::string fileName;
    ImportState state;
    bool preview;
  };
  const std::vector<Expected> expected = {{"Viking.xom", ImportState::New, true},
                                          {"Santa.xom", ImportState::SameBytes, false},
                                          {"Halo.xom", ImportState::OtherBytes, true},
                                          {"Bolt.xom", ImportState::New, true}};
  ASSERT_EQ(plan.models.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(plan.models[i].fileName, expected[i].fileName);
    EXPECT_EQ(plan.models[i].state, expected[i].state) << expected[i].fileName;
    EXPECT_EQ(plan.models[i].sourcePreview.empty(), !expected[i].preview) << expected[i].fileName;
  }
  // The picture dropped with its model is its preview; the others are refused.
  EXPECT_EQ(plan.refused, (std::vector<std::string>{in(drop.dir, "readme.txt"), in(drop.dir, "Stray.jpg")}));
  ASSERT_EQ(plan.problems.size(), 1u);
  EXPECT_NE(plan.problems[0].find("Missing.xom"), std::string::npos);
  const std::string refusal = refusedFilesText(plan.refused);
  EXPECT_NE(refusal.find("readme.txt"), std::string::npos);
  EXPECT_NE(refusal.find("Stray.jpg"), std::string::npos);
  EXPECT_EQ(refusal.rfind("These files are not hat models (.xom), so they were not added:\n- ", 0), 0u) << refusal;
  EXPECT_EQ(refusedFilesText({"readme.txt"}), "This file is not a hat model (.xom), so it was not added:\n- readme.txt");
}

TEST(CatalogueImport, CopiesModelsWithPreviewsAndReplacesOnlyWhenAsked) {
  for (bool replace : {false, true}) {
    Drop drop;
    ImportPlan plan = planImport(platformFileSystem(), drop.game.where, drop.everything());
    std::vector<std::string> asked;
    ImportOutcome outcome = runImport(platformFileSystem(), drop.game.where, plan, [&](const ImportCandidate& c) {
      asked.push_back(c.fileName);
      return replace;
    });
    EXPECT_EQ(asked, std::vector<std::string>{"Halo.xom"});
    EXPECT_TRUE(outcome.failures.empty());
    if (replace) {
      EXPECT_EQ(outcome.ready, (std::vector<std::string>{"Viking.xom", "Santa.xom", "Halo.xom", "Bolt.xom"}));
      EXPECT_EQ(test::readFile(in(drop.catalogue, "Halo.xom")), demo::hatModel("Halo, remade"));
      EXPECT_EQ(test::readFile(in(drop.catalogue, "Halo.jpg")), "new halo picture");
    } else {
      EXPECT_EQ(outcome.ready, (std::vector<std::string>{"Viking.xom", "Santa.xom", "Bolt.xom"}));
      EXPECT_EQ(outcome.declined, std::vector<std::string>{"Halo.xom"});
      EXPECT_EQ(test::readFile(in(drop.catalogue, "Halo.xom")), demo::hatModel("Halo.xom"));
      EXPECT_FALSE(test::exists(in(drop.catalogue, "Halo.jpg")) &&
                   test::readFile(in(drop.catalogue, "Halo.jpg")) == "new halo picture");
    }
    EXPECT_EQ(test::readFile(in(drop.catalogue, "Viking.xom")), demo::hatModel("Viking.xom"));
    EXPECT_EQ(test::readFile(in(drop.catalogue, "Viking.jpg")), "viking picture");
    EXPECT_EQ(test::readFile(in(drop.catalogue, "Bolt.jpg")), "bolt picture");
    EXPECT_FALSE(test::exists(in(drop.catalogue, "readme.txt")));
    EXPECT_FALSE(test::exists(in(drop.catalogue, "Stray.jpg")));
    EXPECT_FALSE(test::exists(in(drop.catalogue, "notes.txt")));
  }
}

TEST(CatalogueImport, NamesOutsideTheAnsiCodePageTheSameNameTwiceAndFilesThatAreNoModels) {
  Drop drop;
  const std::string name = "\xC3\x89t\xC3\xA9 \xE5\xB8\xBD.xom";  // "Été 帽.xom"
  test::writeFile(in(drop.dir, name), demo::hatModel(name));
  test::writeFile(in(drop.dir + kPathSeparator + "pack", "Viking.xom"), demo::hatModel("another viking"));
  test::writeFile(in(drop.dir, "Picture.xom"), "\xFF\xD8\xFF\xE0 a renamed picture");
  ImportPlan plan =
      planImport(platformFileSystem(), drop.game.where,
                 {in(drop.dir, name), in(drop.dir, "Viking.xom"), in(drop.dir, "pack"), in(drop.dir, "Picture.xom")});
  ASSERT_EQ(plan.models.size(), 3u);  // the folder's Viking.xom and the picture are left out, with a word each
  ASSERT_EQ(plan.problems.size(), 2u);
  EXPECT_NE(plan.problems[1].find("Picture.xom is not a model"), std::string::npos) << plan.problems[1];
  ImportOutcome outcome = runImport(platformFileSystem(), drop.game.where, plan, {});
  EXPECT_EQ(outcome.ready, (std::vector<std::string>{name, "Viking.xom", "Bolt.xom"}));
  EXPECT_FALSE(test::exists(in(drop.catalogue, "Picture.xom")));
  EXPECT_EQ(test::readFile(in(drop.catalogue, name)), demo::hatModel(name));
  EXPECT_EQ(test::readFile(in(drop.catalogue, "Viking.xom")), demo::hatModel("Viking.xom"));
}

// The reader's table dropped as Fez.xom, and a few rows in a hat pack: a
// damaged model is named with what is wrong and stays out of the catalogue.
TEST(CatalogueImport, TakesOnlyModelsTheGameCanLoad) {
  for (const test::ModelCase& c : test::modelCases()) {
    Drop drop;
    test::writeFile(in(drop.dir, "Fez.xom"), c.bytes);
    ImportPlan plan = planImport(platformFileSystem(), drop.game.where, {in(drop.dir, "Fez.xom")});
    const std::vector<std::string> problems =
        c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal + ". " + kGetTheHatAgain};
    EXPECT_EQ(plan.problems, problems) << c.what;
    EXPECT_EQ(plan.models.size(), c.refusal.empty() ? 1u : 0u) << c.what;
  }
  const test::ModelCase& cut = test::modelCases()[3];
  ASSERT_EQ(cut.what, "cut inside the picture");
  Drop drop;
  const std::string pack = in(drop.dir, "hats.zip");
  test::writeFile(pack, test::makeZip({{"Fez.xom", cut.bytes}, {"Bolt.xom", demo::hatModel("Bolt.xom")}}));
  ImportPlan plan = planImport(platformFileSystem(), drop.game.where, {pack});
  EXPECT_EQ(plan.problems, std::vector<std::string>{pack + " (Fez.xom) is cut short: its 8th part (a picture) runs "
                                                           "past the end of the file. " + kGetTheHatAgain});
  ASSERT_EQ(plan.models.size(), 1u);
  EXPECT_EQ(plan.models[0].fileName, "Bolt.xom");
}

TEST(CatalogueImport, IsRefusedWhileARunHoldsTheLock) {
  Drop drop;
  ImportPlan plan = planImport(platformFileSystem(), drop.game.where, drop.everything());
  const Snapshot before = test::snapshot(drop.catalogue);
  {
    auto run = lockRun(platformFileSystem(), drop.game.where);
    ASSERT_TRUE(run) << run.message();
    ImportOutcome outcome = runImport(platformFileSystem(), drop.game.where, plan, {});
    EXPECT_EQ(outcome.failures, std::vector<std::string>{kAppFolderBusyText});
    EXPECT_TRUE(outcome.ready.empty());
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(drop.catalogue)));
  }
  EXPECT_FALSE(runImport(platformFileSystem(), drop.game.where, plan, {}).ready.empty()) << "free again after the run";
}

// A hat name leads to the catalogue's picture of that name, which may be
// another model's: the rule of the models holds for it too.
TEST(CatalogueImport, APreviewOfOtherBytesIsReplacedOnlyWhenAskedAndNamed) {
  for (bool replace : {false, true}) {
    Drop drop;
    const std::string kept = in(drop.catalogue, "Halo.jpg");
    test::writeFile(kept, "the catalogue's halo picture");
    test::writeFile(in(drop.dir, "Halo.v2.xom"), demo::hatModel("Halo.v2.xom"));  // hat name "Halo"
    test::writeFile(in(drop.dir, "Halo.jpg"), "another halo picture");
    test::writeFile(in(drop.dir, "Viking.jpg"), "viking picture");
    test::writeFile(in(drop.catalogue, "Viking.jpg"), "viking picture");  // the same bytes
    ImportPlan plan =
        planImport(platformFileSystem(), drop.game.where, {in(drop.dir, "Halo.v2.xom"), in(drop.dir, "Viking.xom")});
    ASSERT_EQ(plan.models.size(), 2u);
    EXPECT_EQ(plan.models[0].previewState, ImportState::OtherBytes);
    EXPECT_EQ(plan.models[1].previewState, ImportState::SameBytes);
    EXPECT_NE(replaceQuestionText(drop.game.where, plan.models[0]).find(kept), std::string::npos)
        << replaceQuestionText(drop.game.where, plan.models[0]);
    EXPECT_NE(keptFilesText(drop.game.where, plan.models[0]).find(kept), std::string::npos);

    std::vector<std::string> asked;
    ImportOutcome outcome = runImport(platformFileSystem(), drop.game.where, plan, [&](const ImportCandidate& c) {
      asked.push_back(c.fileName);
      return replace;
    });
    EXPECT_EQ(asked, std::vector<std::string>{"Halo.v2.xom"}) << "the same picture is not asked about";
    EXPECT_EQ(test::readFile(kept), replace ? "another halo picture" : "the catalogue's halo picture");
    EXPECT_EQ(test::exists(in(drop.catalogue, "Halo.v2.xom")), replace);
    EXPECT_EQ(outcome.declined, replace ? std::vector<std::string>{} : std::vector<std::string>{"Halo.v2.xom"});
    EXPECT_EQ(test::readFile(in(drop.catalogue, "Viking.jpg")), "viking picture");
  }
}

// The placement file follows the preview's rule: a catalogue placement of
// other bytes is replaced only when asked, and named; one that does not read
// refuses the hat; a new one beside an unchanged model is taken.
TEST(CatalogueImport, APlacementFileFollowsThePreviewsRule) {
  for (bool replace : {false, true}) {
    Drop drop;
    const std::string kept = in(drop.catalogue, "Santa.placement");
    test::writeFile(kept, "tash = false\n");
    test::writeFile(in(drop.dir, "Santa.placement"), "scale = 2, 2, 2\n");   // beside the catalogue's own Santa.xom
    test::writeFile(in(drop.dir, "Viking.placement"), "glasses = false\n");  // a new hat's
    ImportPlan plan =
        planImport(platformFileSystem(), drop.game.where, {in(drop.dir, "Santa.xom"), in(drop.dir, "Viking.xom")});
    ASSERT_EQ(plan.models.size(), 2u) << testing::PrintToString(plan.problems);
    EXPECT_EQ(plan.models[0].state, ImportState::SameBytes);
    EXPECT_EQ(plan.models[0].placementState, ImportState::OtherBytes);
    EXPECT_NE(replaceQuestionText(drop.game.where, plan.models[0]).find(kept), std::string::npos)
        << replaceQuestionText(drop.game.where, plan.models[0]);
    ImportOutcome outcome =
        runImport(platformFileSystem(), drop.game.where, plan, [&](const ImportCandidate&) { return replace; });
    EXPECT_EQ(test::readFile(kept), replace ? "scale = 2, 2, 2\n" : "tash = false\n");
    EXPECT_EQ(outcome.declined, replace ? std::vector<std::string>{} : std::vector<std::string>{"Santa.xom"});
    EXPECT_EQ(test::readFile(in(drop.catalogue, "Viking.placement")), "glasses = false\n");
    ASSERT_EQ(outcome.checked.size(), 2u);
    EXPECT_EQ(importedText(outcome.checked[1]), "Added: Viking.xom (with its preview and placement)");
  }
  Drop drop;
  test::writeFile(in(drop.dir, "Viking.placement"), "scale = 0, 1, 1\n");
  ImportPlan plan = planImport(platformFileSystem(), drop.game.where, {in(drop.dir, "Viking.xom")});
  EXPECT_TRUE(plan.models.empty());
  ASSERT_EQ(plan.problems.size(), 1u);
  EXPECT_NE(plan.problems[0].find("Viking.placement, line 1: scale"), std::string::npos) << plan.problems[0];
}

// Two imports planned at once: the second compares with the catalogue again
// under the run lock, so it finds the first's hat and keeps it.
TEST(CatalogueImport, TwoImportsAtOnceKeepBothHats) {
  Drop drop;
  const std::string other = drop.game.scratch / "other";
  test::writeFile(in(other, "Viking.xom"), demo::hatModel("another Viking"));
  ImportPlan first = planImport(platformFileSystem(), drop.game.where, {in(drop.dir, "Viking.xom")});
  ImportPlan second = planImport(platformFileSystem(), drop.game.where, {in(other, "Viking.xom")});
  ASSERT_EQ(second.models.size(), 1u);
  EXPECT_EQ(second.models[0].state, ImportState::New) << "planned before the first ran";
  EXPECT_EQ(runImport(platformFileSystem(), drop.game.where, first, {}).ready, std::vector<std::string>{"Viking.xom"});
  ImportOutcome outcome = runImport(platformFileSystem(), drop.game.where, second, {});
  EXPECT_EQ(outcome.declined, std::vector<std::string>{"Viking.xom"});
  EXPECT_EQ(test::readFile(in(drop.catalogue, "Viking.xom")), demo::hatModel("Viking.xom"));
}

// A loose model brings its placement file and a preview whose ".jpg" has
// any letter case; a folder is read at every depth, as a pack is, without
// what macOS leaves beside files.
TEST(CatalogueImport, LooseModelsBringTheirFilesAndFoldersAreReadAtEveryDepth) {
  Drop drop;
  const std::string deep = drop.dir + kPathSeparator + "more" + kPathSeparator + "deeper";
  test::writeFile(in(deep, "Crown.xom"), demo::hatModel("Crown.xom"));
  test::writeFile(in(deep, "Crown.JPG"), "crown picture");
  test::writeFile(in(deep, "Crown.placement"), "tash = false\n");
  test::writeFile(in(deep, "._Crown.xom"), "macOS resource fork");
  ImportPlan plan = planImport(platformFileSystem(), drop.game.where, {drop.dir + kPathSeparator + "more"});
  ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
  ImportOutcome outcome = runImport(platformFileSystem(), drop.game.where, plan, {});
  EXPECT_EQ(outcome.ready, std::vector<std::string>{"Crown.xom"});
  EXPECT_EQ(test::readFile(in(drop.catalogue, "Crown.jpg")), "crown picture");
  EXPECT_EQ(test::readFile(in(drop.catalogue, "Crown.placement")), "tash = false\n");
}

#ifndef _WIN32
// A killed import leaves its temporary file (a model can be tens of MB) in
// custom_hats; the next job removes it, also when the killed import's
// process id has been given to another process since.
TEST(CatalogueImport, TheNextJobRemovesTheLeftoversOfAKilledImport) {
  Drop drop;
  const std::string leftover = in(drop.catalogue, "Viking.xom." + std::to_string(getppid()) + "-3-job.brimwell-tmp");
  test::writeFile(leftover, std::string(1 << 20, 'x'));
  ImportPlan plan = planImport(platformFileSystem(), drop.game.where, {in(drop.dir, "Viking.xom")});
  ImportOutcome outcome = runImport(platformFileSystem(), drop.game.where, plan, {});
  EXPECT_EQ(outcome.ready, std::vector<std::string>{"Viking.xom"});
  EXPECT_FALSE(test::exists(leftover));

  test::writeFile(leftover, "x");  // an install job cleans the catalogue's folder too
  ASSERT_TRUE(test::installQuietly(drop.game.where, {"Santa.xom"}));
  EXPECT_FALSE(test::exists(leftover));
}
#endif

// Every file operation of an import fails in turn: each catalogue file is
// the old one or the new one, and nothing else appears.
TEST(CatalogueImport, AFailureAtAnyStepLeavesEveryCatalogueFileOldOrNew) {
  long n = 1;
  for (;; ++n) {
    Drop drop;
    const Snapshot before = test::snapshot(drop.catalogue);
    ImportPlan plan = planImport(platformFileSystem(), drop.game.where, drop.everything());
    FaultyFileSystem fs(platformFileSystem());
    fs.failAt(n);
    ImportOutcome outcome = runImport(fs, drop.game.where, plan, [](const ImportCandidate&) { return true; });
    if (fs.operations() < n) break;
    const std::string where = fs.failedOperation();
    const Snapshot after = test::snapshot(drop.catalogue);
    const Snapshot goal = [&] {
      Snapshot s = before;
      s["Viking.xom"] = demo::hatModel("Viking.xom");
      s["Viking.jpg"] = "viking picture";
      s["Halo.xom"] = demo::hatModel("Halo, remade");
      s["Halo.jpg"] = "new halo picture";
      s["Bolt.xom"] = demo::hatModel("Bolt.xom");
      s["Bolt.jpg"] = "bolt picture";
      return s;
    }();
    for (const auto& [name, content] : after) {
      ASSERT_TRUE(goal.count(name)) << where << ": stray file " << name;
      const bool old = before.count(name) && before.at(name) == content;
      EXPECT_TRUE(old || goal.at(name) == content) << where << ": " << name;
    }
    for (const auto& [name, content] : before) EXPECT_TRUE(after.count(name)) << where << ": lost " << name;
    // A model is only there with the picture it came with.
    if (after.count("Bolt.xom")) {
      EXPECT_EQ(after.at("Bolt.jpg"), "bolt picture") << where;
    }
    if (outcome.failures.empty()) {
      EXPECT_TRUE(test::sameFiles(goal, after)) << where << ": a failure went unreported";
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 20);
}

}  // namespace
}  // namespace brimwell

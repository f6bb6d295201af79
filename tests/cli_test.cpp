#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "fileio/paths.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

struct CliRun {
  int status;
  std::string out, err;
};

GameFolderLookup noGame() { return {}; }

CliRun cli(const std::vector<std::string>& args, const std::string& defaultAppDir = "") {
  std::ostringstream out, err;
  CliEnvironment env{platformFileSystem(), defaultAppDir, &noGame, out, err};
  int status = runCli(args, env);
  return {status, out.str(), err.str()};
}

TEST(Cli, ListsTheCatalogueWithHatNames) {
  test::DemoInstall game;
  CliRun run = cli({"list"}, game.where.appDir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Pilot.new.xom\tPilot\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Red hat.xom\tRed hat\n"), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 20);
  EXPECT_LT(run.out.find("Antlers.xom"), run.out.find("Beanie.xom"));
  EXPECT_LT(run.out.find("Propeller.xom"), run.out.find("Red hat.xom"));
}

TEST(Cli, InstallsAndRestores) {
  test::DemoInstall game;
  const std::string original = test::readFile(game.where.liveTable());
  CliRun run = cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "install", "Santa.xom", "Pilot.new.xom"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Installed \"Santa\" (Santa.xom) in slot 1, mesh D06_05\n"
            "Installed \"Pilot\" (Pilot.new.xom) in slot 2, mesh D07_01\n");
  EXPECT_NE(run.err.find("100%"), std::string::npos);
  EXPECT_NE(run.err.find("State: Finished"), std::string::npos);
  EXPECT_NE(test::readFile(game.where.liveTable()), original);
  EXPECT_EQ(test::readFile(game.where.slotModel(hatSlots()[1])), demo::hatModel("Pilot.new.xom"));

  run = cli({"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir, "restore"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Your original file(s) were restored.\n");
  EXPECT_EQ(test::readFile(game.where.liveTable()), original);
}

TEST(Cli, RefusalsAndFailuresExitWithOne) {
  test::DemoInstall game;
  const std::vector<std::string> dirs = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir};
  auto with = [&](std::vector<std::string> rest) {
    std::vector<std::string> args = dirs;
    args.insert(args.end(), rest.begin(), rest.end());
    return cli(args);
  };
  std::vector<std::string> eighteen = {"install"};
  for (int i = 0; i < 18; ++i) eighteen.push_back(demo::catalogueFiles()[static_cast<std::size_t>(i)]);

  struct Case {
    CliRun run;
    const char* expected;
  };
  const Case cases[] = {
      {with(eighteen), "You cant add more than 17 hats"},
      {with({"install", "Santa.xom", "Santa.xom"}), "This hat is already selected"},
      {with({"install", "Nowhere.xom"}), "Nowhere.xom"},
      {with({"restore"}), "no backup"},
      {cli({"--app-dir", game.where.appDir, "install", "Santa.xom"}), "--game-dir"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.status, 1) << c.expected;
    EXPECT_NE(c.run.err.find(c.expected), std::string::npos) << c.run.err;
  }
  EXPECT_FALSE(test::exists(game.where.installLog()));
}

TEST(Cli, UsageErrorsExitWithTwoAndHelpExplains) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"frobnicate"}, {"install"}, {"--app-dir"}, {"list", "extra"}, {"--bogus", "list"}}) {
    CliRun run = cli(args);
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
  CliRun help = cli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"list", "install", "restore", "--app-dir", "--game-dir", "Wine"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace brimwell

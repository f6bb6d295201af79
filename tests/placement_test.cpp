// Tests of placement files: reading, refusals with their line, defaults, and
// the values written into the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "jobs/install.h"
#include "game/placement.h"
#include "cli/cli.h"
#include "catalogue/hat_placement.h"
#include "tests/cli_runner.h"
#include "tests/game_invariants.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

using test::has;

// The text of the object with this id in a saved table, up to its end tag.
std::string objectText(const std::string& table, const std::string& id, std::string_view endTag) {
  const std::size_t at = table.find("id=\"" + id + "\"");
  // An empty result makes every later has() check on it fail, instead of reading from npos.
  if (at == std::string::npos) return {};
  // The text starts at the id attribute, not at the element's opening bracket. If the end tag is
  // absent, npos minus at exceeds what remains, so substr keeps everything to the end of the
  // table.
  return table.substr(at, table.find(endTag, at) - at);
}

struct FileCase {
  const char* name;
  const char* file;
  // Fragments of the hat's objects in the saved table; none: the table of a
  // run without the file, byte for byte.
  std::vector<const char*> game, menu, attachment;
  const char* refusal;  // what the refusal says besides the file name, or nullptr
  const char* warning;  // a warning the run gives, or nullptr
};

// Key names match regardless of case ("Glasses", "Tash"). Numbers are written in a normal form:
// "menu-position = +0.50, -0, .5" becomes x="0.5" y="0" z="0.5", and "2." and "002" both become
// "2". Six decimals and values down to -999.999999 pass, while 1000.5, exponents, inf, seven
// decimals, a scale of zero or below, or a scale above 100 are refused with their line. An unknown
// key only warns, and a key set twice is refused even when its case differs.
const FileCase kFiles[] = {
    {"Empty", "", {}, {}, {}, nullptr, nullptr},
    {"CommentsOnly", "# nothing moved\n\n  ; nor here\n", {}, {}, {}, nullptr, nullptr},
    {"EveryKey",
     "position = 0.5, -2, 0\norientation=90,0,-45.25\nscale = 1.5, 1.5, 1.5\n"
     "menu-position = +0.50, -0, .5\nmenu-orientation = 0, 180, 0\nmenu-scale = 2, 2., 002\n"
     "Glasses = FALSE\ntash = false\neyebrow = True\n",
     {"x=\"0.5\" y=\"-2\" z=\"0\"", "x=\"90\" y=\"0\" z=\"-45.25\"", "x=\"1.5\" y=\"1.5\" z=\"1.5\""},
     {"x=\"0.5\" y=\"0\" z=\"0.5\"", "x=\"0\" y=\"180\" z=\"0\"", "x=\"2\" y=\"2\" z=\"2\""},
     {"<Glasses>false</Glasses>", "<Tash>false</Tash>", "<Eyebrow>true</Eyebrow>"},
     nullptr,
     nullptr},
    {"Crlf",
     "scale = 1.2, 1.2, 1.2\r\nglasses = false\r\n",
     {"x=\"1.2\" y=\"1.2\" z=\"1.2\""},
     {},
     {"<Glasses>false</Glasses>"},
     nullptr,
     nullptr},
    {"ByteOrderMark", "\xEF\xBB\xBFposition = 0, 1, 0\n", {"x=\"0\" y=\"1\" z=\"0\""}, {}, {}, nullptr, nullptr},
    {"DefaultsSpeltOut", "position = 0,0,0\nscale = 1.000, 1, 1\ntash = true\n", {}, {}, {}, nullptr, nullptr},
    {"UnknownKey", "colour = red\n", {}, {}, {}, nullptr, "line 1: \"colour\" is not a placement setting"},
    {"BadNumber",
     "# moved up\nposition = 0, abc, 0\n",
     {},
     {},
     {},
     "line 2: position: \"abc\" is not a decimal",
     nullptr},
    {"Exponent", "position = 1e3, 0, 0\n", {}, {}, {}, "line 1: position: \"1e3\" is not a decimal", nullptr},
    {"Infinite", "position = inf, 0, 0\n", {}, {}, {}, "line 1: position: \"inf\" is not a decimal", nullptr},
    {"MissingValue", "scale =\n", {}, {}, {}, "line 1: scale has no value", nullptr},
    {"MissingNumber", "scale = 1, 1\n", {}, {}, {}, "line 1: scale needs three numbers", nullptr},
    {"FourNumbers", "position = 1, 1, 1, 1\n", {}, {}, {}, "line 1: position needs three numbers", nullptr},
    {"NoEquals", "glasses false\n", {}, {}, {}, "line 1: \"glasses false\" is no setting", nullptr},
    {"NegativeScale", "menu-scale = 1, -1, 1\n", {}, {}, {}, "line 1: menu-scale: \"-1\" is no scale", nullptr},
    {"ZeroScale", "scale = 0.0, 1, 1\n", {}, {}, {}, "line 1: scale: \"0.0\" is no scale", nullptr},
    {"FarAway", "position = 1000.5, 0, 0\n", {}, {}, {}, "line 1: position: \"1000.5\" is out of range", nullptr},
    {"ScaleBeyond100", "scale = 1, 100.5, 1\n", {}, {}, {}, "line 1: scale: \"100.5\" is out of range", nullptr},
    {"SixDecimals",
     "position = 0.123456, -999.999999, 0\n",
     {"x=\"0.123456\" y=\"-999.999999\" z=\"0\""},
     {},
     {},
     nullptr,
     nullptr},
    {"TooFine",
     "position = 0.1234567, 0, 0\n",
     {},
     {},
     {},
     "line 1: position: \"0.1234567\" has more than 6 decimals",
     nullptr},
    {"NotAFlag", "tash = no\n", {}, {}, {}, "line 1: tash must be true or false", nullptr},
    {"SetTwice", "tash = true\nTash = false\n", {}, {}, {}, "line 2: tash is set a second time", nullptr},
};

// gtest prints a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class PlacementFile : public testing::TestWithParam<FileCase> {};

TEST_P(PlacementFile, GoesIntoTheTableOrIsRefused) {
  const FileCase& c = GetParam();
  test::DemoInstall game;
  // The placement file is keyed by the hat's name "Pilot" (see cataloguePlacement below), while
  // the catalogue file is Pilot.new.xom; Santa has no placement file and serves as the untouched
  // comparison.
  const std::vector<std::string> selection = {"Santa.xom", "Pilot.new.xom"};
  // Read before the install, so the expected table can be rebuilt from the same starting text.
  const std::string pristine = test::readFile(game.where.liveTable());
  test::writeFile(game.where.cataloguePlacement("Pilot"), c.file);
  // Taken after the placement file is written, so a refused install must leave every file in the
  // scratch tree exactly as this snapshot holds it.
  const test::Snapshot before = test::snapshot(game.scratch.path());

  auto outcome = test::installQuietly(game.where, selection);
  if (c.refusal) {
    ASSERT_FALSE(outcome);
    // Every refusal names the file first, as "Pilot.placement, line N: ...", so the whole prefix
    // is checked and not only the reason.
    EXPECT_TRUE(has(outcome.message(), "Pilot.placement, " + std::string(c.refusal))) << outcome.message();
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path())));
    return;
  }
  ASSERT_TRUE(outcome) << outcome.message();
  const std::string live = test::readFile(game.where.liveTable());
  const std::vector<std::string> warnings = outcome->placementWarnings;
  if (c.warning) {
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(has(warnings[0], "Pilot.placement, " + std::string(c.warning))) << warnings[0];
  } else {
    EXPECT_TRUE(warnings.empty());
  }
  // No fragments means the file changes nothing (empty, comments only, defaults spelt out, an
  // unknown key). The live table must then equal the one built without any placement, byte for
  // byte.
  if (c.game.empty() && c.menu.empty() && c.attachment.empty()) {
    EXPECT_EQ(live, test::tableWith(pristine, selection));
    return;
  }
  // Pilot-1 and Pilot-2 hold the in-game and menu offsets, both closed by the offsets end tag;
  // Pilot-0 is the worm attachment that carries the Glasses, Tash and Eyebrow flags.
  const std::string inGame = objectText(live, "WXFE.A.Hat.Pilot-1", "</WXFE_AttachmentOffsets>");
  const std::string inMenu = objectText(live, "WXFE.A.Hat.Pilot-2", "</WXFE_AttachmentOffsets>");
  const std::string attachment = objectText(live, "WXFE.A.Hat.Pilot-0", "</WXFE_WormAttachments>");
  for (const char* part : c.game) EXPECT_TRUE(has(inGame, part)) << part << " in\n" << inGame;
  for (const char* part : c.menu) EXPECT_TRUE(has(inMenu, part)) << part << " in\n" << inMenu;
  for (const char* part : c.attachment) EXPECT_TRUE(has(attachment, part)) << part << " in\n" << attachment;
  // A file that sets no menu key leaves the menu scale at 1,1,1 even when it changes the in-game
  // scale, as Crlf does with 1.2.
  if (c.menu.empty()) {
    EXPECT_TRUE(has(inMenu, "<ScaleOffset x=\"1\" y=\"1\" z=\"1\"")) << inMenu;
  }
  // The other hat keeps the defaults.
  EXPECT_EQ(objectText(live, "WXFE.A.Hat.Santa-0", "</WXFE_WormAttachments>"),
            objectText(test::tableWith(pristine, selection), "WXFE.A.Hat.Santa-0", "</WXFE_WormAttachments>"));
}

// Each instance is named after FileCase::name, so a single case can be run by its filter; these
// names must therefore stay valid test identifiers, without spaces.
INSTANTIATE_TEST_SUITE_P(Files, PlacementFile, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

// placementText followed by parsePlacement must give back an equal Placement with no warnings, so
// the text it writes holds only known keys, each set once; "x" is only the name used in messages.
TEST(Placement, TextReadsBackAsTheSamePlacement) {
  Placement p;
  p.game.position = {"0.5", "-2", "0"};
  p.menu.scale = {"2", "2", "2.25"};
  p.tash = false;
  auto parsed = parsePlacement(placementText(p), "x");
  ASSERT_TRUE(parsed) << parsed.message();
  EXPECT_EQ(parsed->placement, p);
  EXPECT_TRUE(parsed->warnings.empty());
}

using test::cli;
using test::CliRun;

TEST(Placement, CommandLineWritesWhatItPrints) {
  test::DemoInstall game;
  const std::vector<std::string> dirs = {"--app-dir", game.where.appDir, "--game-dir", game.where.gameDir};
  auto run = [&](std::vector<std::string> rest) {
    std::vector<std::string> args = dirs;
    args.insert(args.end(), rest.begin(), rest.end());
    return cli(args);
  };
  // Showing a hat that has no placement prints the defaults and, as the next check shows, creates
  // no file.
  CliRun shown = run({"placement", "Pilot.new.xom"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(has(shown.out, "position = 0, 0, 0\norientation = 0, 0, 0\nscale = 1, 1, 1\n")) << shown.out;
  EXPECT_FALSE(test::exists(game.where.cataloguePlacement("Pilot")));

  // Options take their value either as the next argument or after "=", and several may be given in
  // one run.
  CliRun set =
      run({"placement", "Pilot.new.xom", "--position", "0,0.25,0", "--menu-scale=1.5,1.5,1.5", "--glasses", "false"});
  ASSERT_EQ(set.status, 0) << set.err;
  auto saved = loadHatPlacement(platformFileSystem(), game.where, "Pilot");
  ASSERT_TRUE(saved) << saved.message();
  Placement expected;
  expected.game.position = {"0", "0.25", "0"};
  expected.menu.scale = {"1.5", "1.5", "1.5"};
  expected.glasses = false;
  EXPECT_EQ(saved->placement, expected);

  // A second change keeps the first; what is printed is the file's own text.
  ASSERT_EQ(run({"placement", "Pilot.new.xom", "--tash", "false"}).status, 0);
  expected.tash = false;
  shown = run({"placement", "Pilot.new.xom"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  std::string file = test::readFile(game.where.cataloguePlacement("Pilot"));
  // Carriage returns are dropped from the file before comparing, so CRLF line ends on disk still
  // match the printed text.
  file.erase(std::remove(file.begin(), file.end(), '\r'), file.end());
  EXPECT_EQ(shown.out, file);
  EXPECT_EQ(parsePlacement(shown.out, "printed")->placement, expected);

  // installed names the hats that sit elsewhere than the defaults.
  ASSERT_EQ(run({"install", "Santa.xom", "Pilot.new.xom"}).status, 0);
  CliRun installed = run({"installed"});
  // Only Pilot is marked "own placement", because only it has a file that moves it away from the
  // defaults.
  EXPECT_EQ(installed.out, "1\tSanta\tSanta.xom\tD06_05\n2\tPilot\tPilot.new.xom\tD07_01\town placement\n");

  // Taken before the refusals, so the final check proves that none of them rewrote the file.
  const std::string before = test::readFile(game.where.cataloguePlacement("Pilot"));
  struct Refused {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 1 is a refused value or an unknown hat; status 2 is wrong usage: too many files, an
  // option without its value, or a placement option given to another command.
  const Refused refusals[] = {
      {{"placement", "Pilot.new.xom", "--scale", "1,0,1"}, 1, "--scale: scale: \"0\" is no scale"},
      {{"placement", "Pilot.new.xom", "--glasses", "maybe"}, 1, "glasses must be true or false"},
      {{"placement", "Nowhere.xom", "--tash", "true"}, 1, "\"Nowhere.xom\" is not in the catalogue"},
      {{"placement", "Pilot.new.xom", "Santa.xom"}, 2, "placement needs one catalogue file"},
      {{"placement", "Pilot.new.xom", "--scale"}, 2, "--scale needs a value"},
      {{"install", "Santa.xom", "--tash", "true"}, 2, "--tash goes only with placement"},
  };
  for (const Refused& r : refusals) {
    CliRun refused = run(r.args);
    EXPECT_EQ(refused.status, r.status) << r.says;
    EXPECT_TRUE(has(refused.err, r.says)) << refused.err;
  }
  EXPECT_EQ(test::readFile(game.where.cataloguePlacement("Pilot")), before);

  // Every key of the file is an option of placement, told in its usage.
  const std::string usage = run({"placement", "--help"}).out;
  // Each entry of placementKeys must appear in the usage as a line "  --key ", so adding a key
  // requires adding its usage line.
  for (std::string_view key : placementKeys()) EXPECT_TRUE(has(usage, "\n  --" + std::string(key) + " ")) << key;

  // A placement file marked read-only is the player's to keep.
  std::filesystem::permissions(test::pathOf(game.where.cataloguePlacement("Pilot")), std::filesystem::perms::all,
                               std::filesystem::perm_options::remove);
  CliRun readOnly = run({"placement", "Pilot.new.xom", "--tash", "true"});
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_TRUE(has(readOnly.err, "Pilot.placement is read-only")) << readOnly.err;
  EXPECT_EQ(test::readFile(game.where.cataloguePlacement("Pilot")), before);
}

}  // namespace
}  // namespace brimwell

// Hat packs: archives the test makes byte by byte, imported or refused as a
// whole; a failure at any file operation; export then import.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "cli/cli.h"
#include "fileio/paths.h"
#include "jobs/import.h"
#include "catalogue/hat_pack.h"
#include "tests/model_writer.h"
#include "tests/test_support.h"
#include "tests/zip_maker.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::ZipEntry;

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string model(std::string_view name) { return demo::hatModel(name); }

struct PackCase {
  const char* name;
  std::vector<ZipEntry> entries;
  std::map<std::string, std::string> added;  // catalogue files the import adds
  const char* problem;                       // what the plan's one problem says, or nullptr
  std::map<std::string, std::string> inCatalogue = {};  // custom_hats holds these before the import
};

// Bytes that deflate does not shrink.
std::string noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::vector<PackCase> packCases() {
  // A well-formed model of 4 MB that packs small: most of it is a picture of
  // two colours in squares.
  test::ModelSpec bombSpec;
  bombSpec.name = "bomb";
  bombSpec.textureSize = 1024;
  const std::string bomb = test::writeModel(bombSpec).bytes;
  ZipEntry longer{"Turban.xom", model("Turban.xom"), true, true};
  longer.declaredSize = static_cast<std::uint32_t>(longer.data.size() - 16);
  ZipEntry wrongCrc{"Turban.xom", model("Turban.xom")};
  wrongCrc.crc = 0x12345678;
  ZipEntry wrongCrcDeflated{"Turban.xom", model("Turban.xom"), true, true};
  wrongCrcDeflated.crc = 0x12345678;
  // Two entries that each say 101 MB, packed too large for a zip bomb.
  std::vector<ZipEntry> largeUnpacked = {{"Big.xom", noise(600 << 10), true, true}, {"Big.jpg", noise(600 << 10), true, true}};
  for (ZipEntry& e : largeUnpacked) e.declaredSize = 101u << 20;
  std::vector<ZipEntry> manyFiles = {{"Turban.xom", model("Turban.xom")}};
  for (std::size_t i = 0; i < kPackEntryLimit; ++i) manyFiles.push_back({"notes/" + std::to_string(i) + ".txt", ""});
  return {
      {"NestedFolders",
       {{"mods/hats/", ""},
        {"mods/hats/Turban.xom", model("Turban.xom"), true, true},
        {"mods/hats/TURBAN.jpg", "turban picture"},
        {"mods/hats/Turban.placement", "scale = 2, 2, 2\n"},
        {"other/deeper/still/Bolt.v2.xom", model("Bolt.v2.xom")},
        {"other/Bolt.jpg", "a picture from another folder"},
        {"readme.txt", "not a hat"}},
       {{"Turban.xom", model("Turban.xom")},
        {"Turban.jpg", "turban picture"},
        {"Turban.placement", "scale = 2, 2, 2\n"},
        {"Bolt.v2.xom", model("Bolt.v2.xom")}},
       nullptr},
      {"Utf8Name", {{"H\xC3\xBCte/Zylinder \xC3\xA4.xom", model("z")}}, {{"Zylinder \xC3\xA4.xom", model("z")}}, nullptr},
      {"CodePage437Name", {{"M\x81tze.xom", model("m"), false}}, {{"M\xC3\xBCtze.xom", model("m")}}, nullptr},
      {"NotAModel", {{"Junk.xom", "hello"}, {"Turban.xom", model("Turban.xom")}}, {{"Turban.xom", model("Turban.xom")}},
       "(Junk.xom) is not a model the game can load"},
      {"BadPlacement", {{"Turban.xom", model("Turban.xom")}, {"Turban.placement", "scale = 0, 1, 1\n"}}, {},
       "(Turban.xom) placement, line 1: scale: \"0\" is no scale"},
      {"ParentFolder", {{"Turban.xom", model("Turban.xom")}, {"../x.xom", model("x")}}, {},
       "holds \"../x.xom\", which leads out of its folder"},
      {"ParentInside", {{"a/../../x.jpg", "x"}, {"Turban.xom", model("Turban.xom")}}, {}, "leads out of its folder"},
      {"DriveLetter", {{"C:/x.xom", model("x")}}, {}, "holds \"C:/x.xom\", which starts with a drive letter"},
      {"AbsolutePath", {{"/x.xom", model("x")}}, {}, "holds \"/x.xom\", which is an absolute path"},
      {"UncPath", {{"\\\\server\\share\\x.xom", model("x")}}, {}, "which is an absolute path"},
      {"SameNameTwice", {{"a/Turban.xom", model("Turban.xom")}, {"b/turban.xom", model("other")}}, {},
       "holds two models named turban.xom (\"a/Turban.xom\" and \"b/turban.xom\")"},
      {"CrcMismatch", {wrongCrc}, {}, "holds \"Turban.xom\", whose check sum (CRC) does not match"},
      {"CrcMismatchDeflated", {wrongCrcDeflated}, {}, "holds \"Turban.xom\", whose check sum (CRC) does not match"},
      {"BrokenUtf8Name", {{"Bad\xFF.xom", model("b")}}, {}, "names a file in broken UTF-8"},
      {"ControlCharacter", {{"Tur\x01" "ban.xom", model("t")}}, {}, "which holds a control character"},
      {"LargerThan200MBUnpacked", largeUnpacked, {}, "would unpack to more than 200 MB"},
      {"MoreThan2000Files", manyFiles, {}, "holds more than 2000 files"},
      {"PlacementBesideAPreviewTheCatalogueHas",
       {{"Turban.xom", model("Turban.xom")}, {"Turban.jpg", "turban picture"}, {"Turban.placement", "tash = false\n"}},
       {{"Turban.xom", model("Turban.xom")}, {"Turban.placement", "tash = false\n"}},
       nullptr,
       {{"Turban.jpg", "turban picture"}}},
      {"LargerThanDeclared", {longer}, {}, "unpacks to more than the size the pack declares"},
      {"ZipBomb", {{"Bomb.xom", bomb, true, true}}, {}, "as a zip bomb does"},
      {"Empty", {}, {}, "holds no hat model (.xom)"},
  };
}

void PrintTo(const PackCase& c, std::ostream* out) { *out << c.name; }

class HatPack : public testing::TestWithParam<PackCase> {};

TEST_P(HatPack, IsImportedOrRefusedWithNothingChanged) {
  const PackCase& c = GetParam();
  test::DemoInstall game;
  const std::string pack = game.scratch / "Hats.zip";
  test::writeFile(pack, test::makeZip(c.entries));
  for (const auto& [name, content] : c.inCatalogue) test::writeFile(game.where.catalogueDir() + kPathSeparator + name, content);
  const test::Snapshot before = test::snapshot(game.where.catalogueDir());
  ImportPlan plan = planImport(platformFileSystem(), game.where, {pack});
  if (c.problem) {
    ASSERT_EQ(plan.problems.size(), 1u) << testing::PrintToString(plan.problems);
    EXPECT_TRUE(has(plan.problems[0], c.problem)) << plan.problems[0];
  } else {
    EXPECT_TRUE(plan.problems.empty()) << plan.problems[0];
  }
  ImportOutcome outcome = runImport(platformFileSystem(), game.where, plan, {});
  EXPECT_TRUE(outcome.failures.empty());
  test::Snapshot expected = before;
  for (const auto& [name, content] : c.added) expected[name] = content;
  EXPECT_TRUE(test::sameFiles(expected, test::snapshot(game.where.catalogueDir())));
}

INSTANTIATE_TEST_SUITE_P(Archives, HatPack, testing::ValuesIn(packCases()),
                         [](const testing::TestParamInfo<PackCase>& p) { return std::string(p.param.name); });

TEST(HatPackFile, DamagedOrOtherArchivesAreRefused) {
  test::DemoInstall game;
  const std::string whole = test::makeZip({{"Turban.xom", model("Turban.xom"), true, true}, {"Bolt.xom", model("Bolt.xom")}});
  const struct {
    const char* file;
    std::string bytes;
    const char* problem;
    std::uintmax_t grownTo = 0;  // the file made this large (sparse), when set
  } cases[] = {
      {"Huge.zip", whole, "is larger than 100 MB", kPackFileLimit + 1},
      {"Cut.zip", whole.substr(0, whole.size() / 2), "is not a .zip archive, or it is damaged or incomplete"},
      {"Noise.zip", "PK\x03\x04 but nothing after", "is not a .zip archive"},
      {"Hats.7z", "7z", "Brimwell reads .zip packs: repack it as .zip"},
      {"Hats.RAR", "Rar!", "Brimwell reads .zip packs: repack it as .zip"},
  };
  const test::Snapshot before = test::snapshot(game.where.catalogueDir());
  for (const auto& c : cases) {
    const std::string path = game.scratch / c.file;
    test::writeFile(path, c.bytes);
    if (c.grownTo) std::filesystem::resize_file(test::pathOf(path), c.grownTo);
    ImportPlan plan = planImport(platformFileSystem(), game.where, {path});
    ASSERT_EQ(plan.problems.size(), 1u) << c.file;
    EXPECT_TRUE(has(plan.problems[0], c.problem)) << plan.problems[0];
    EXPECT_TRUE(plan.models.empty() && plan.refused.empty()) << c.file;
  }
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.where.catalogueDir())));
}

TEST(HatPackFile, AFailureAtAnyStepLeavesEveryCatalogueFileOldOrNew) {
  const std::string archive = test::makeZip({{"hats/Turban.xom", model("Turban.xom"), true, true},
                                             {"hats/Turban.jpg", "turban picture"},
                                             {"hats/Turban.placement", "tash = false\n"},
                                             {"Santa.xom", model("Santa, remade")},
                                             {"Santa.jpg", "new santa picture"}});
  long n = 1;
  for (;; ++n) {
    test::DemoInstall game;
    const std::string pack = game.scratch / "Hats.zip";
    test::writeFile(pack, archive);
    const test::Snapshot before = test::snapshot(game.where.catalogueDir());
    test::FaultyFileSystem fs(platformFileSystem());
    fs.failAt(n);
    ImportPlan plan = planImport(fs, game.where, {pack});
    runImport(fs, game.where, plan, [](const ImportCandidate&) { return true; });
    if (fs.operations() < n) break;
    const std::string where = fs.failedOperation();
    const test::Snapshot after = test::snapshot(game.where.catalogueDir());
    test::Snapshot goal = before;
    goal["Turban.xom"] = model("Turban.xom");
    goal["Turban.jpg"] = "turban picture";
    goal["Turban.placement"] = "tash = false\n";
    goal["Santa.xom"] = model("Santa, remade");
    goal["Santa.jpg"] = "new santa picture";
    for (const auto& [name, content] : after) {
      ASSERT_TRUE(goal.count(name)) << where << ": stray file " << name;
      const bool old = before.count(name) && before.at(name) == content;
      EXPECT_TRUE(old || goal.at(name) == content) << where << ": " << name;
    }
    for (const auto& [name, content] : before) EXPECT_TRUE(after.count(name)) << where << ": lost " << name;
    if (after.count("Turban.xom")) {  // a model only with the files it came with
      EXPECT_TRUE(after.count("Turban.jpg") && after.count("Turban.placement")) << where;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 20);
}

TEST(HatPackFile, ExportThenImportGivesTheSameFiles) {
  test::DemoInstall from;
  test::writeFile(from.where.cataloguePlacement("Pilot"), "scale = 1.5, 1.5, 1.5\r\n");
  test::writeFile(from.where.cataloguePreview("Pilot"), "pilot picture");
  const std::string pack = from.scratch / "Two hats.zip";
  ASSERT_TRUE(writeHatPack(platformFileSystem(), from.where, pack, {"Pilot.new.xom", "Santa.xom"}));
  auto hats = readHatPack(platformFileSystem(), pack);
  ASSERT_TRUE(hats) << hats.message();
  ASSERT_EQ(hats->size(), 2u);
  EXPECT_EQ((*hats)[0].entry, "Pilot.new.xom");  // at the top level
  EXPECT_EQ((*hats)[1].entry, "Santa.xom");

  test::DemoInstall to;
  const std::vector<std::string> files = {"Pilot.new.xom", "Pilot.jpg", "Pilot.placement", "Santa.xom", "Santa.jpg"};
  for (const std::string& f : files) std::filesystem::remove(test::pathOf(to.where.catalogueDir() + kPathSeparator + f));
  ImportPlan plan = planImport(platformFileSystem(), to.where, {pack});
  ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
  ImportOutcome outcome = runImport(platformFileSystem(), to.where, plan, {});
  EXPECT_EQ(outcome.ready, (std::vector<std::string>{"Pilot.new.xom", "Santa.xom"}));
  const test::Snapshot source = test::snapshot(from.where.catalogueDir());
  const test::Snapshot imported = test::snapshot(to.where.catalogueDir());
  for (const std::string& f : files) {
    if (!source.count(f)) continue;
    ASSERT_TRUE(imported.count(f)) << f;
    EXPECT_EQ(imported.at(f), source.at(f)) << f;
  }
  EXPECT_FALSE(writeHatPack(platformFileSystem(), from.where, from.scratch / "Two hats.7z", {"Santa.xom"}));

  // A pack marked read-only is the player's to keep: export does not write over it.
  const std::string exported = test::readFile(pack);
  std::filesystem::permissions(test::pathOf(pack), std::filesystem::perms::all, std::filesystem::perm_options::remove);
  Status over = writeHatPack(platformFileSystem(), from.where, pack, {"Santa.xom"});
  EXPECT_TRUE(has(over.message(), "is read-only")) << over.message();
  EXPECT_TRUE(test::readFile(pack) == exported) << "the read-only pack was written over";
}

TEST(HatPackFile, CommandLinePacksAndImports) {
  auto cli = [](std::vector<std::string> args, std::string* out = nullptr) {
    std::ostringstream o, e;
    CliEnvironment env{platformFileSystem(), "", {}, o, e, false};
    const int status = runCli(args, env);
    if (out) *out = o.str() + e.str();
    return status;
  };
  test::DemoInstall from, to;
  const std::string pack = from.scratch / "Hats.zip";
  std::string said;
  ASSERT_EQ(cli({"--app-dir", from.where.appDir, "pack", pack, "Santa.xom", "Fez.xom"}, &said), 0) << said;
  EXPECT_EQ(said, "Packed 2 hats into " + pack + "\n");
  EXPECT_EQ(cli({"--app-dir", from.where.appDir, "pack", pack, "Nowhere.xom"}, &said), 1);
  EXPECT_TRUE(has(said, "\"Nowhere.xom\" is not in the catalogue")) << said;

  std::filesystem::remove(test::pathOf(to.where.catalogueModel("Fez.xom")));
  ASSERT_EQ(cli({"--app-dir", to.where.appDir, "import", pack}, &said), 0) << said;
  // The demo hats have no previews: the pack carries them drawn, new to the catalogue.
  EXPECT_EQ(said, "Added: Santa.xom (with its preview)\nAdded: Fez.xom (with its preview)\n");
  EXPECT_EQ(test::readFile(to.where.catalogueModel("Fez.xom")), model("Fez.xom"));
}

}  // namespace
}  // namespace brimwell

// Hat packs: archives the test makes byte by byte, imported or refused as a
// whole; a failure at any file operation; export then import.
#include <gtest/gtest.h>

#include <cstdio>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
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

using test::has;

std::string model(std::string_view name) { return demo::hatModel(name); }

struct PackCase {
  const char* name;
  std::vector<ZipEntry> entries;
  std::map<std::string, std::string> added;             // catalogue files the import adds
  const char* problem;                                  // what the plan's one problem says, or nullptr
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
  test::ModelRecipe bombSpec;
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
  std::vector<ZipEntry> largeUnpacked = {{"Big.xom", noise(600 << 10), true, true},
                                         {"Big.jpg", noise(600 << 10), true, true}};
  for (ZipEntry& e : largeUnpacked) e.declaredSize = 101u << 20;
  // Declared sizes at the unpacked cap, one byte past it, and past 2^64 in
  // sum (zip64 sizes; a reader whose unsigned long has 64 bits reads their
  // 32-bit fields instead, which the cap refuses as well).
  auto declaring = [](std::vector<std::uint64_t> sizes) {
    std::vector<ZipEntry> entries;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      entries.push_back({(i == 0 ? "Big.xom" : "Big" + std::to_string(i) + ".jpg"), noise(600 << 10), true, true});
      entries.back().declaredSize = sizes[i];
    }
    return entries;
  };
  std::vector<ZipEntry> wrapping = {{"readme.txt", std::string(100, 'r')}, {"Wrap.xom", model("Wrap.xom")}};
  wrapping[1].declaredSize = UINT64_MAX - 49;  // with the 100 before it, 50 once wrapped
  wrapping[1].declaredPackedSize = UINT64_MAX;  // no zip bomb by its ratio
  std::vector<ZipEntry> manyFiles = {{"Turban.xom", model("Turban.xom")}};
  for (std::size_t i = 0; i < kPackEntryLimit; ++i) manyFiles.push_back({"notes/" + std::to_string(i) + ".txt", ""});
  ZipEntry wrongCrcReadme{"readme.txt", "not a hat"};
  wrongCrcReadme.crc = 0x12345678;
  // Info-ZIP keeps a name it can't write in the header's code page in the
  // Unicode path field; a stale field (its CRC is of another name) is ignored.
  const std::string lynx = "Ry\xC5\x9B.xom";  // "Ryś.xom"
  ZipEntry unicodePath{"Rys_.xom", model("lynx"), false};
  unicodePath.extra = test::unicodePathField("Rys_.xom", lynx);
  ZipEntry staleUnicodePath{"Rys_.xom", model("lynx"), false};
  staleUnicodePath.extra = test::unicodePathField("Rys.xom", lynx);
  // A Unicode path field that claims 9 bytes and holds only its version.
  ZipEntry cutUnicodePath{"Rys_.xom", model("lynx"), false};
  cutUnicodePath.extra = std::string("\x75\x70\x09\x00\x01", 5);
  // A model of 900 KB, most of it a flat picture, packs to far less than a
  // 200th of it; below 1 MB that is no zip bomb.
  test::ModelRecipe flatSpec;
  flatSpec.name = "flat";
  flatSpec.textureSize = 1358;  // 340 x 340 blocks
  flatSpec.pictureFormat = 9;   // DXT1, blocks of one colour
  const std::string flat = test::writeModel(flatSpec).bytes;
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
      {"Utf8Name",
       {{"H\xC3\xBCte/Zylinder \xC3\xA4.xom", model("z")}},
       {{"Zylinder \xC3\xA4.xom", model("z")}},
       nullptr},
      {"CodePage437Name", {{"M\x81tze.xom", model("m"), false}}, {{"M\xC3\xBCtze.xom", model("m")}}, nullptr},
      {"UnicodePathField", {unicodePath}, {{lynx, model("lynx")}}, nullptr},
      {"StaleUnicodePathField", {staleUnicodePath}, {{"Rys_.xom", model("lynx")}}, nullptr},
      {"CutUnicodePathField", {cutUnicodePath}, {{"Rys_.xom", model("lynx")}}, nullptr},
      // Code page 437's first and last upper bytes: a C with cedilla and a no-break space.
      {"CodePage437Ends",
       {{"\x80ilek\xFFhat.xom", model("c"), false}},
       {{"\xC3\x87ilek\xC2\xA0hat.xom", model("c")}},
       nullptr},
      {"SmallAndVeryCompressible", {{"Flat.xom", flat, true, true}}, {{"Flat.xom", flat}}, nullptr},
      // Valid UTF-8 without the flag is UTF-8, as today's archivers write it;
      // macOS writes "é" as "e" and U+0301, kept in the catalogue as "é".
      {"FlaglessUtf8", {{"Caf\xC3\xA9.xom", model("c"), false}}, {{"Caf\xC3\xA9.xom", model("c")}}, nullptr},
      {"FlaglessDecomposed",
       {{"Cafe\xCC\x81.xom", model("c"), false}, {"Cafe\xCC\x81.jpg", "cafe picture", false}},
       {{"Caf\xC3\xA9.xom", model("c")}, {"Caf\xC3\xA9.jpg", "cafe picture"}},
       nullptr},
      {"MacOsCompanions",
       {{"Fez/Turban.xom", model("Turban.xom")},
        {"Fez/Turban.jpg", "turban picture"},
        {"__MACOSX/Fez/._Turban.xom", "resource fork"},
        {"__MACOSX/Fez/._Turban.jpg", "resource fork"},
        {"Fez/._Turban.xom", "resource fork"},
        {"Fez/.DS_Store", "finder settings"}},
       {{"Turban.xom", model("Turban.xom")}, {"Turban.jpg", "turban picture"}},
       nullptr},
      {"DeviceName",
       {{"hats/CON.xom", model("x")}},
       {},
       "holds \"hats/CON.xom\": \"CON.xom\" can't be a hat's file name: it is a Windows device name"},
      {"DeviceNameAnyCase", {{"lpt1.v2.xom", model("x")}}, {}, "it is a Windows device name"},
      {"NoHatName", {{"..xom", model("x")}}, {}, "it has no hat name before its first dot"},
      {"SpaceEndsHatName", {{"Fez7b .xom", model("x")}}, {}, "its hat name \"Fez7b \" begins or ends with a space"},
      {"CrcOfAnEntryNoHatTakes",
       {{"Turban.xom", model("Turban.xom")}, wrongCrcReadme},
       {},
       "holds \"readme.txt\", whose check sum (CRC) does not match"},
      {"NotAModel",
       {{"Junk.xom", "hello"}, {"Turban.xom", model("Turban.xom")}},
       {{"Turban.xom", model("Turban.xom")}},
       "(Junk.xom) is not a model the game can load: it is shorter"},
      {"BadPlacement",
       {{"Turban.xom", model("Turban.xom")}, {"Turban.placement", "scale = 0, 1, 1\n"}},
       {},
       "(Turban.xom) placement, line 1: scale: \"0\" is no scale"},
      {"ParentFolder",
       {{"Turban.xom", model("Turban.xom")}, {"../x.xom", model("x")}},
       {},
       "holds \"../x.xom\", which leads out of its folder"},
      {"ParentInside", {{"a/../../x.jpg", "x"}, {"Turban.xom", model("Turban.xom")}}, {}, "leads out of its folder"},
      {"DriveLetter", {{"C:/x.xom", model("x")}}, {}, "holds \"C:/x.xom\", which starts with a drive letter"},
      {"AbsolutePath", {{"/x.xom", model("x")}}, {}, "holds \"/x.xom\", which is an absolute path"},
      {"UncPath", {{"\\\\server\\share\\x.xom", model("x")}}, {}, "which is an absolute path"},
      {"SameNameTwice",
       {{"a/Turban.xom", model("Turban.xom")}, {"b/Turban.xom", model("other")}},
       {},
       "holds two models named Turban.xom (\"a/Turban.xom\" and \"b/Turban.xom\")"},
      {"CrcMismatch", {wrongCrc}, {}, "holds \"Turban.xom\", whose check sum (CRC) does not match"},
      {"CrcMismatchDeflated", {wrongCrcDeflated}, {}, "holds \"Turban.xom\", whose check sum (CRC) does not match"},
      {"BrokenUtf8Name", {{"Bad\xFF.xom", model("b")}}, {}, "names a file in broken UTF-8"},
      {"ControlCharacter",
       {{"Tur\x01"
         "ban.xom",
         model("t")}},
       {},
       "which holds a control character"},
      {"LargerThan200MBUnpacked", largeUnpacked, {}, "would unpack to more than 200 MB"},
      {"DeclaredSizesAtTheCap", declaring({100u << 20, 100u << 20}), {}, "holds \"Big.xom\", which is damaged"},
      {"DeclaredSizesOneBytePastTheCap",
       declaring({100u << 20, (100u << 20) + 1}),
       {},
       "would unpack to more than 200 MB"},
      {"DeclaredSizesWrapPast2To64", wrapping, {}, "would unpack to more than 200 MB"},
      {"OneDeclaredSizeOf2To64", declaring({UINT64_MAX}), {}, "would unpack to more than 200 MB"},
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
  for (const auto& [name, content] : c.inCatalogue)
    test::writeFile(game.where.catalogueDir() + kPathSeparator + name, content);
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

// The sum of the declared sizes against the cap, at it, around it and past
// 2^64, where a sum that wraps would come out small.
TEST(HatPackFile, DeclaredSizesAreComparedWithTheCapWithoutWrapping) {
  constexpr std::uint64_t cap = kPackUnpackedLimit;
  const struct {
    std::uint64_t sum, size;
    bool fits;
  } cases[] = {
      {0, 0, true},
      {0, cap, true},
      {0, cap + 1, false},
      {100, cap - 100, true},
      {100, cap - 99, false},
      {cap, 0, true},
      {cap, 1, false},
      {100, UINT64_MAX - 49, false},  // 50 if added
      {1, UINT64_MAX, false},         // 0 if added
      {0, UINT64_MAX, false},
      {cap / 2, UINT64_MAX - cap / 2 + 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitsUnpackedLimit(c.sum, c.size), c.fits) << c.sum << " + " << c.size;
}

TEST(HatPackFile, DamagedOrOtherArchivesAreRefused) {
  test::DemoInstall game;
  const std::string whole =
      test::makeZip({{"Turban.xom", model("Turban.xom"), true, true}, {"Bolt.xom", model("Bolt.xom")}});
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
  ASSERT_TRUE(writeHatPack(platformFileSystem(), from.where, pack, {"Pilot.new.xom", "Santa.xom"}, false));
  auto hats = readHatPack(platformFileSystem(), pack);
  ASSERT_TRUE(hats) << hats.message();
  ASSERT_EQ(hats->size(), 2u);
  EXPECT_EQ((*hats)[0].entry, "Pilot.new.xom");  // at the top level
  EXPECT_EQ((*hats)[1].entry, "Santa.xom");

  test::DemoInstall to;
  const std::vector<std::string> files = {"Pilot.new.xom", "Pilot.jpg", "Pilot.placement", "Santa.xom", "Santa.jpg"};
  for (const std::string& f : files)
    std::filesystem::remove(test::pathOf(to.where.catalogueDir() + kPathSeparator + f));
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
  EXPECT_FALSE(writeHatPack(platformFileSystem(), from.where, from.scratch / "Two hats.7z", {"Santa.xom"}, false));

  // A pack marked read-only is the player's to keep: export does not write over it.
  const std::string exported = test::readFile(pack);
  std::filesystem::permissions(test::pathOf(pack), std::filesystem::perms::all, std::filesystem::perm_options::remove);
  Status over = writeHatPack(platformFileSystem(), from.where, pack, {"Santa.xom"}, true);
  EXPECT_TRUE(has(over.message(), "is read-only")) << over.message();
  EXPECT_TRUE(test::readFile(pack) == exported) << "the read-only pack was written over";
}

// Windows Explorer and Python's zipfile read a name as UTF-8 only where its
// headers say so (bit 11 of the flags), whatever system made the entry:
// every header of an exported pack says so, in the central list and before
// each entry's data, and holds the name as the catalogue spells it.
TEST(HatPackFile, EveryHeaderOfAnExportedPackMarksItsNameAsUtf8) {
  test::DemoInstall from;
  const std::string hut =
      "H\xC3\xBCtchen \xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // "Hütchen Łódź"
  test::writeFile(from.where.catalogueModel(hut + ".xom"), model("hut"));
  test::writeFile(from.where.cataloguePreview(hut), "hut picture");
  const std::string pack = from.scratch / "Hats.zip";
  ASSERT_TRUE(writeHatPack(platformFileSystem(), from.where, pack, {hut + ".xom", "Santa.xom"}, false));
  const std::string zip = test::readFile(pack);
  constexpr unsigned kUtf8Name = 1u << 11;  // the zip format's flag
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(zip.at(at)) | static_cast<unsigned char>(zip.at(at + 1))
                                                                              << 8);
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; };
  const std::size_t end = zip.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  std::set<std::string> names;
  std::size_t at = u32(end + 16);
  for (unsigned entry = 0; entry < u16(end + 10); ++entry) {
    ASSERT_EQ(zip.compare(at, 4, "PK\x01\x02"), 0) << "central header " << entry;
    const std::string name = zip.substr(at + 46, u16(at + 28));
    EXPECT_TRUE(u16(at + 8) & kUtf8Name) << name << ": its central header";
    const std::size_t local = u32(at + 42);
    ASSERT_EQ(zip.compare(local, 4, "PK\x03\x04"), 0) << name;
    EXPECT_TRUE(u16(local + 6) & kUtf8Name) << name << ": its local header";
    EXPECT_EQ(zip.substr(local + 30, u16(local + 26)), name);
    names.insert(name);
    at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
  }
  EXPECT_EQ(names, (std::set<std::string>{hut + ".xom", hut + ".jpg", "Santa.xom", "Santa.jpg"}));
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

// Letter case counts as the file system counts it, for every letter: on
// Windows "über.xom" is the catalogue's "Über.xom", elsewhere another file.
TEST(HatPackFile, TwoSpellingsOfOneNameAreOneHatWhereTheFileSystemSaysSo) {
  const std::string upper =
                        "\xC3\x9C"
                        "ber.xom",
                    lower =
                        "\xC3\xBC"
                        "ber.xom";
  test::DemoInstall game;
  test::writeFile(game.where.catalogueModel(upper), model("upper"));
  const std::string pack = game.scratch / "Hats.zip";
  test::writeFile(pack, test::makeZip({{lower, model("lower")}}));
  ImportPlan plan = planImport(platformFileSystem(), game.where, {pack});
  ASSERT_TRUE(plan.problems.empty()) << plan.problems[0];
  ImportOutcome outcome = runImport(platformFileSystem(), game.where, plan, {});
  EXPECT_EQ(test::readFile(game.where.catalogueModel(upper)), model("upper"));
#ifdef _WIN32
  EXPECT_EQ(outcome.declined, std::vector<std::string>{upper});
#else
  EXPECT_EQ(outcome.ready, std::vector<std::string>{lower});
  EXPECT_EQ(test::readFile(game.where.catalogueModel(lower)), model("lower"));
#endif
  const std::string both = game.scratch / "Both.zip";
  test::writeFile(both, test::makeZip({{"a/" + upper, model("upper")}, {"b/" + lower, model("lower")}}));
  ImportPlan twice = planImport(platformFileSystem(), game.where, {both});
#ifdef _WIN32
  ASSERT_EQ(twice.problems.size(), 1u);
  EXPECT_TRUE(has(twice.problems[0], "holds two models named")) << twice.problems[0];
#else
  EXPECT_TRUE(twice.problems.empty()) << twice.problems[0];
#endif
}

// 1,990 models of one hat name share one large preview: it is unpacked once
// and held once, however many models take it.
TEST(HatPackFile, APreviewSharedByManyModelsIsUnpackedOnce) {
  std::string picture((1u << 20) + 4096, '\0');
  for (std::size_t i = 0; i < picture.size(); i += 97) picture[i] = static_cast<char>(i * 31 >> 7);
  std::vector<ZipEntry> entries{{"Fez.jpg", picture, true, true}};
  for (int i = 0; i < 1990; ++i) entries.push_back({"Fez." + std::to_string(i) + ".xom", model("Fez")});
  test::ScratchDir scratch;
  const std::string pack = scratch / "Shared.zip";
  test::writeFile(pack, test::makeZip(entries));
  auto hats = readHatPack(platformFileSystem(), pack);
  ASSERT_TRUE(hats) << hats.message();
  ASSERT_EQ(hats->size(), 1990u);
  for (const PackedHat& hat : *hats) ASSERT_EQ(hat.preview.get(), hats->front().preview.get()) << hat.entry;
  EXPECT_EQ(*hats->front().preview, picture);
}

// A pack's placement file never replaces the player's of other bytes
// without --replace, even beside a model the catalogue has as it is.
TEST(HatPackFile, APlacementThatDiffersIsReplacedOnlyWithReplace) {
  auto cli = [](std::vector<std::string> args, std::string* out) {
    std::ostringstream o, e;
    CliEnvironment env{platformFileSystem(), "", {}, o, e, false};
    const int status = runCli(args, env);
    *out = o.str() + e.str();
    return status;
  };
  test::DemoInstall game;
  const std::string placement = game.where.cataloguePlacement("Fez");
  test::writeFile(placement, "tash = false\n");
  const std::string pack = game.scratch / "Hats.zip";
  test::writeFile(pack, test::makeZip({{"Fez.xom", test::readFile(game.where.catalogueModel("Fez.xom"))},
                                       {"Fez.placement", "scale = 2, 2, 2\n"}}));
  std::string said;
  EXPECT_EQ(cli({"--app-dir", game.where.appDir, "import", pack}, &said), 1);
  EXPECT_TRUE(has(said, "placement file " + placement)) << said;
  EXPECT_EQ(test::readFile(placement), "tash = false\n");
  EXPECT_EQ(cli({"--app-dir", game.where.appDir, "--replace", "import", pack}, &said), 0) << said;
  EXPECT_EQ(said, "Replaced: Fez.xom (with its placement)\n");
  EXPECT_EQ(test::readFile(placement), "scale = 2, 2, 2\n");
}

// What pack writes, import takes: pack refuses what import would refuse,
// before anything is written, and an existing pack is replaced only when asked.
TEST(HatPackFile, PackRefusesWhatImportWouldRefuseAndKeepsAnExistingPack) {
  auto cli = [](std::vector<std::string> args, std::string* out) {
    std::ostringstream o, e;
    CliEnvironment env{platformFileSystem(), "", {}, o, e, false};
    const int status = runCli(args, env);
    *out = o.str() + e.str();
    return status;
  };
  test::DemoInstall game;
  const std::string pack = game.scratch / "Hats.zip";
  std::string said;
  EXPECT_EQ(cli({"--app-dir", game.where.appDir, "pack", pack}, &said), 2);
  EXPECT_TRUE(has(said, "Usage: brimwell-cli [OPTIONS] pack OUT.zip FILE...")) << said;
  test::writeFile(pack, "the player's own file");
  EXPECT_EQ(cli({"--app-dir", game.where.appDir, "pack", pack, "Santa.xom"}, &said), 1);
  EXPECT_TRUE(has(said, "already exists; give --replace")) << said;
  EXPECT_EQ(test::readFile(pack), "the player's own file");
  EXPECT_EQ(cli({"--app-dir", game.where.appDir, "--replace", "pack", pack, "Santa.xom"}, &said), 0) << said;
  EXPECT_TRUE(readHatPack(platformFileSystem(), pack));
#ifndef _WIN32  // names Windows can't give a file are made natively
  const std::string out = game.scratch / "Bad.zip";
  for (const char* name : {"NUL.xom", "Fez:2.xom", "Fez7b .xom"}) {
    test::writeFile(game.where.catalogueModel(name), model("x"));
    EXPECT_EQ(cli({"--app-dir", game.where.appDir, "pack", out, name}, &said), 1) << name;
    EXPECT_TRUE(has(said, "can't be a hat's file name")) << said;
    EXPECT_FALSE(test::exists(out)) << name;
  }
#endif
}

#ifndef _WIN32
// The archivers modders use, as Debian has them (tools/setup-debian.sh
// installs them for the tests); in CI none may be missing.
bool haveArchiver(const char* program) {
  if (std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0) return true;
  if (const char* ci = std::getenv("BRIMWELL_CI"); ci && std::string_view(ci) == "1")
    ADD_FAILURE() << program << " is missing: run tools/setup-debian.sh";
  return false;
}

std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

TEST(HatPackFile, PacksMadeByTheCommonArchiversImportWithTheirNames) {
  const std::string cafe = "Caf\xC3\xA9";  // "Café", as a modder types it
  const struct {
    const char* program;
    const char* command;  // run in the folder that holds "hats"
  } archivers[] = {
      {"zip", "zip -q -r Hats.zip hats"},                 // Info-ZIP: UTF-8 names without the flag
      {"zip", "zip -q -r -fz Hats.zip hats"},             // Zip64 records for every entry
      {"7z", "7z a -bd -tzip Hats.zip hats >/dev/null"},  // 7-Zip: the UTF-8 flag
      {"bsdtar", "bsdtar --format zip -cf Hats.zip hats"},
  };
  for (const auto& a : archivers) {
    if (!haveArchiver(a.program)) continue;
    test::DemoInstall game;
    const std::string folder = game.scratch / "hats";
    std::filesystem::create_directories(test::pathOf(folder));
    test::writeFile(folder + "/" + cafe + ".xom", model("Cafe"));
    test::writeFile(folder + "/" + cafe + ".jpg", "cafe picture");
    test::writeFile(folder + "/" + cafe + ".placement", "scale = 2, 2, 2\n");
    ASSERT_EQ(std::system(("cd '" + std::string(game.scratch.path()) + "' && LC_ALL=C.UTF-8 " + a.command).c_str()), 0)
        << a.command;
    ImportPlan plan = planImport(platformFileSystem(), game.where, {game.scratch / "Hats.zip"});
    ASSERT_TRUE(plan.problems.empty()) << a.command << ": " << plan.problems[0];
    ImportOutcome outcome = runImport(platformFileSystem(), game.where, plan, {});
    EXPECT_EQ(outcome.ready, std::vector<std::string>{cafe + ".xom"}) << a.command;
    EXPECT_EQ(test::readFile(game.where.catalogueModel(cafe + ".xom")), model("Cafe")) << a.command;
    EXPECT_EQ(test::readFile(game.where.cataloguePreview(cafe)), "cafe picture") << a.command;
    EXPECT_EQ(test::readFile(game.where.cataloguePlacement(cafe)), "scale = 2, 2, 2\n") << a.command;
  }
}

#ifndef __SANITIZE_ADDRESS__  // the sanitizer reserves far more address space
// A pack of a few MB whose 150 MB preview 1,990 models share: the real
// brimwell-cli imports it within a small multiple of that preview (limited
// to 1 GB of address space, a copy per model would fail at once).
TEST(HatPackFile, ASharedPreviewCostsItsSizeOnceInMemory) {
  constexpr std::size_t kPicture = 150u << 20;
  std::string picture(kPicture, '\0');
  std::uint32_t noise = 1;
  for (std::size_t i = 0; i < picture.size(); i += 400) {
    noise = noise * 1103515245u + 12345u;
    picture[i] = static_cast<char>(noise >> 24);
  }
  std::vector<ZipEntry> entries{{"Cap.jpg", std::move(picture), true, true}};
  for (int i = 0; i < 1990; ++i) entries.push_back({"Cap." + std::to_string(i) + ".xom", model("Cap"), true, true});
  test::DemoInstall game;
  const std::string pack = game.scratch / "Shared.zip";
  test::writeFile(pack, test::makeZip(entries));
  entries.clear();
  EXPECT_LT(std::filesystem::file_size(test::pathOf(pack)), kPicture / 10);

  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{1u << 30, 1u << 30};
    setrlimit(RLIMIT_AS, &limit);
    const std::string cli = BRIMWELL_CLI_PATH;
    execl(cli.c_str(), cli.c_str(), "--quiet", "--app-dir", game.where.appDir.c_str(), "import", pack.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::uint64_t peak = static_cast<std::uint64_t>(usage.ru_maxrss) << 10;
  std::printf("peak memory of the import: %llu MB for a %zu MB preview\n", static_cast<unsigned long long>(peak >> 20),
              kPicture >> 20);
  EXPECT_LT(peak, 2 * kPicture);
  EXPECT_EQ(std::filesystem::file_size(test::pathOf(game.where.cataloguePreview("Cap"))), kPicture);
  EXPECT_TRUE(test::exists(game.where.catalogueModel("Cap.1989.xom")));
}
#endif

TEST(HatPackFile, EveryArchiverListsTheNamesOfAnExportedPackAsWritten) {
  test::DemoInstall from;
  const std::string hut =
      "H\xC3\xBCtchen \xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // "Hütchen Łódź"
  test::writeFile(from.where.catalogueModel(hut + ".xom"), model("hut"));
  test::writeFile(from.where.cataloguePreview(hut), "hut picture");
  const std::string pack = from.scratch / "Hats.zip";
  ASSERT_TRUE(writeHatPack(platformFileSystem(), from.where, pack, {hut + ".xom", "Santa.xom"}, false));
  const struct {
    const char* program;
    const char* list;
  } listers[] = {{"unzip", "unzip -l"}, {"7z", "7z l"}, {"bsdtar", "bsdtar -tf"}};
  for (const auto& l : listers) {
    if (!haveArchiver(l.program)) continue;
    const std::string listed = output("LC_ALL=C.UTF-8 " + std::string(l.list) + " '" + pack + "' 2>&1");
    for (const std::string& name : {hut + ".xom", hut + ".jpg", std::string("Santa.xom")})
      EXPECT_TRUE(has(listed, name)) << l.list << " does not list " << name << ":\n" << listed;
  }
}
#endif

}  // namespace
}  // namespace brimwell

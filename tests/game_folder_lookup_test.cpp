// The game folder lookup over a fake file system and a fake registry, and
// the setting that keeps the player's choice.
#include <gtest/gtest.h>

#include "fileio/paths.h"
#include "lookup/game_folder_lookup.h"
#include "lookup/game_folder_setting.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

// Returns the values a case set on every call, and present decides what exists() reports, so one
// registry can model both a machine with the keys and one without a registry.
class FakeRegistry final : public GameRegistry {
 public:
  bool present = true;
  // Left at their defaults, both keys read like kNoKey, that is, a key that was not opened.
  RegistryValue codemastersValue, team17Value;
  bool exists() const override { return present; }
  RegistryValue codemasters() override { return codemastersValue; }
  RegistryValue team17() override { return team17Value; }
};

// The key opened and held this value; an empty value still counts as an opened key, so the "empty
// values" case expects no missing key.
RegistryValue key(std::string value) { return {true, std::move(value)}; }
// A key that could not be opened; when the lookup reaches the registry, a kNoKey Codemasters value
// sets codemastersKeyMissing.
const RegistryValue kNoKey{};

// Three games: A with its table, B with only the backup of its table, and
// a folder without the game.
test::FakeFileSystem games() {
  test::FakeFileSystem fs;
  fs.addFile("/games/A/data/Tweak/WormAttachments.xml");
  fs.addFile("/games/B/data/Tweak/WormAttachmentsBACKUP.xml");
  fs.addFile("/games/empty/data/Tweak/Other.xml");
  return fs;
}

// A game seen inside a Wine prefix; in every case that finds such a game, the expected path is dir
// itself, not the prefix path.
GameInPrefix inPrefix(const std::string& dir) {
  return {dir, "/prefix" + dir, GameFolderSource::CodemastersKey, "C:\\x"};
}

// The candidates are tried in a fixed order: the choice, the Codemasters key, the Team17 key, then
// the Wine prefixes. Each case records which sources were read.
TEST(GameFolderLookup, TakesTheFirstCandidateThatHoldsTheGame) {
  using S = GameFolderSource;
  struct Case {
    const char* name;
    std::string chosen;
    RegistryValue codemasters, team17;
    std::vector<GameInPrefix> prefixes;
    std::string path;
    S source;
    bool holds, keyMissing, stale;
    int scans;  // prefixes are searched only when nothing before them holds the game
    // Only "two games in prefixes" sets this: two different games found in prefixes are reported
    // rather than picked, and the result is NotFound. The same game seen twice still counts as
    // found.
    std::size_t several = 0;
  };
  // 40000 characters; the key opened, so no key is missing, yet nothing is found.
  const std::string longValue(40000, 'x');
  // Fields in order: name, choice, Codemasters and Team17 values, prefixes, expected path, source,
  // holds, key missing, stale, scans, and several. In "Team17 key alone", keyMissing is true
  // because only the Codemasters key is checked for it. In "a value with a NUL", the ten bytes
  // "/games/A", NUL, "x" must not be read as /games/A.
  const Case cases[] = {
      {"nothing", "", kNoKey, kNoKey, {}, "", S::NotFound, false, true, false, 1},
      // The choice holds the game: the registry is not read, so no key is missing.
      {"chosen alone", "/games/A", kNoKey, kNoKey, {}, "/games/A", S::Chosen, true, false, false, 0},
      {"Codemasters key alone", "", key("/games/A"), kNoKey, {}, "/games/A", S::CodemastersKey, true, false, false, 0},
      {"Team17 key alone", "", kNoKey, key("/games/B"), {}, "/games/B", S::Team17Key, true, true, false, 0},
      {"prefix alone", "", kNoKey, kNoKey, {inPrefix("/games/A")}, "/games/A", S::WinePrefix, true, true, false, 1},
      {"chosen before the keys",
       "/games/B",
       key("/games/A"),
       key("/games/A"),
       {},
       "/games/B",
       S::Chosen,
       true,
       false,
       false,
       0},
      {"Codemasters before Team17",
       "",
       key("/games/A"),
       key("/games/B"),
       {},
       "/games/A",
       S::CodemastersKey,
       true,
       false,
       false,
       0},
      {"keys before prefixes",
       "",
       kNoKey,
       key("/games/B"),
       {inPrefix("/games/A")},
       "/games/B",
       S::Team17Key,
       true,
       true,
       false,
       0},
      {"stale choice",
       "/games/empty",
       key("/games/A"),
       kNoKey,
       {},
       "/games/A",
       S::CodemastersKey,
       true,
       false,
       true,
       0},
      {"stale choice without the key", "/games/empty", kNoKey, kNoKey, {}, "", S::NotFound, false, true, true, 1},
      {"Codemasters points nowhere",
       "",
       key("/games/empty"),
       key("/games/B"),
       {},
       "/games/B",
       S::Team17Key,
       true,
       false,
       false,
       0},
      // Nothing holds the game: the Codemasters value, so refusals name it.
      {"only a Codemasters value",
       "/nowhere",
       key("C:\\Games\\W4"),
       key("/games/empty"),
       {},
       "C:\\Games\\W4",
       S::CodemastersKey,
       false,
       false,
       true,
       1},
      {"a Team17 value is never used anyway",
       "",
       kNoKey,
       key("/games/empty"),
       {},
       "",
       S::NotFound,
       false,
       true,
       false,
       1},
      {"empty values", "", key(""), key(""), {}, "", S::NotFound, false, false, false, 1},
      {"values too long", "", key(longValue), key(longValue), {}, "", S::NotFound, false, false, false, 1},
      {"a value with a NUL",
       "",
       key(std::string("/games/A\0x", 10)),
       kNoKey,
       {},
       "",
       S::NotFound,
       false,
       false,
       false,
       1},
      {"two games in prefixes",
       "",
       kNoKey,
       kNoKey,
       {inPrefix("/games/A"), inPrefix("/games/B")},
       "",
       S::NotFound,
       false,
       true,
       false,
       1,
       2},
      {"one game seen through two prefixes",
       "",
       kNoKey,
       kNoKey,
       {inPrefix("/games/A"), inPrefix("/games/A")},
       "/games/A",
       S::WinePrefix,
       true,
       true,
       false,
       1},
      {"a prefix without the game",
       "",
       kNoKey,
       kNoKey,
       {inPrefix("/games/empty"), inPrefix("/games/B")},
       "/games/B",
       S::WinePrefix,
       true,
       true,
       false,
       1},
  };
  // Each case gets a new file system and registry, so no case sees another's files or values.
  for (const Case& c : cases) {
    test::FakeFileSystem fs = games();
    FakeRegistry registry;
    registry.codemastersValue = c.codemasters;
    registry.team17Value = c.team17;
    int scans = 0;
    // Fields in order: choice, registry, the prefix scanner, and an empty appDir, which leaves out
    // the step that looks through Brimwell's own folders. The scanner counts its calls in scans.
    GameFolderCandidates candidates{c.chosen, &registry,
                                    [&] {
                                      ++scans;
                                      return c.prefixes;
                                    },
                                    ""};
    GameFolder found = findGameFolder(fs, candidates);
    EXPECT_EQ(found.path, c.path) << c.name;
    EXPECT_EQ(found.source, c.source) << c.name;
    EXPECT_EQ(found.holdsGame, c.holds) << c.name;
    EXPECT_EQ(found.codemastersKeyMissing, c.keyMissing) << c.name;
    // staleChoice holds text only when the chosen folder was set but did not hold the game.
    EXPECT_EQ(!found.staleChoice.empty(), c.stale) << c.name;
    EXPECT_EQ(found.severalInPrefixes.size(), c.several) << c.name;
    // Zero scans in the cases that find a game before the prefixes shows the scanner is not called
    // at all there.
    EXPECT_EQ(scans, c.scans) << c.name;
  }
}

// A chosen folder that can't be used is named where the window says the
// game was not found.
TEST(GameFolderLookup, TheNotFoundLineNamesAChoiceThatCannotBeUsed) {
  test::FakeFileSystem fs = games();
  FakeRegistry registry;
  // The registry still has its default values and the prefix scanner is empty, so only the stale
  // choice shapes the line.
  GameFolder stale = findGameFolder(fs, {"/games/empty", &registry, {}, ""});
  EXPECT_EQ(gameNotFoundLine(stale),
            std::string(kGameNotFoundText) + " settings.ini names /games/empty, which does not hold the game.");
  GameFolder none = findGameFolder(fs, {"", &registry, {}, ""});
  // With no choice there is nothing to explain, so the line is the base text alone.
  EXPECT_EQ(gameNotFoundLine(none), kGameNotFoundText);
}

// A portable copy unpacked inside the game's folder finds that game through
// the folders around it, after the player's choice and before the registry.
TEST(GameFolderLookup, TheFolderBrimwellIsInAndItsParentsComeAfterTheChoice) {
  using S = GameFolderSource;
  // appDir is where Brimwell runs; it and each parent folder are tried, nearest first, after the
  // choice and before the registry.
  struct Case {
    const char* name;
    std::string appDir, chosen;
    RegistryValue codemasters;
    std::string path;
    S source;
  };
  const Case cases[] = {
      {"inside the game", "/games/A/Tools/Brimwell", "", kNoKey, "/games/A", S::BrimwellFolder},
      {"the game's folder itself", "/games/B", "", kNoKey, "/games/B", S::BrimwellFolder},
      {"with a trailing separator", "/games/A/Tools/", "", kNoKey, "/games/A", S::BrimwellFolder},
      {"the nearest game wins", "/games/A/mods/games/B/Brimwell", "", kNoKey, "/games/A/mods/games/B",
       S::BrimwellFolder},
      {"before the registry", "/games/A/Tools", "", key("/games/B"), "/games/A", S::BrimwellFolder},
      {"after the choice", "/games/A/Tools", "/games/B", key("/games/B"), "/games/B", S::Chosen},
      {"after a stale choice", "/games/A/Tools", "/games/empty", key("/games/B"), "/games/A", S::BrimwellFolder},
      {"outside any game", "/apps/Brimwell", "", key("/games/B"), "/games/B", S::CodemastersKey},
      {"a game beside it is not its own", "/games/empty/Brimwell", "", kNoKey, "", S::NotFound},
      {"a relative folder", "Tools/Brimwell", "", kNoKey, "", S::NotFound},
      {"no folder given", "", "", kNoKey, "", S::NotFound},
  };
  for (const Case& c : cases) {
    test::FakeFileSystem fs = games();
    // A second game nested inside A, so the nearest folder that holds a game wins over A.
    fs.addFile("/games/A/mods/games/B/data/Tweak/WormAttachments.xml");
    // This folder holds hats but no table, so it is not a game, and the lookup goes on to the
    // Codemasters key.
    fs.addFile("/apps/Brimwell/custom_hats/Santa.xom");
    FakeRegistry registry;
    registry.codemastersValue = c.codemasters;
    // An empty prefix scanner here, with fields named, since only the choice, registry and appDir
    // matter to these cases.
    GameFolder found =
        findGameFolder(fs, {.chosen = c.chosen, .registry = &registry, .scanWinePrefixes = {}, .appDir = c.appDir});
    EXPECT_EQ(found.path, c.path) << c.name;
    EXPECT_EQ(found.source, c.source) << c.name;
    // Only a game found this way is checked for the wording of its source.
    if (c.source == S::BrimwellFolder) {
      EXPECT_EQ(describeSource(found), "the folder Brimwell is in") << c.name;
    }
  }
}

// When exists() is false the registry is not read, so a missing key is not reported and the value
// set below is never used.
TEST(GameFolderLookup, WithoutARegistryNoKeyIsMissing) {
  test::FakeFileSystem fs = games();
  FakeRegistry registry;
  registry.present = false;
  registry.codemastersValue = key("/games/A");  // never read
  GameFolder found = findGameFolder(fs, {"", &registry, {}, ""});
  EXPECT_EQ(found.source, GameFolderSource::NotFound);
  EXPECT_FALSE(found.codemastersKeyMissing);
  // Default candidates, with no registry and no choice, give an empty path.
  EXPECT_EQ(findGameFolder(fs, {}).path, "");
}

// B counts as a game with only the backup table. A refusal names the folder joined to the live
// table's relative path, in the form nativeRelative gives.
TEST(GameFolderLookup, AFolderWithoutTheGameIsRefusedNamingTheMissingFile) {
  test::FakeFileSystem fs = games();
  EXPECT_TRUE(checkHoldsGame(fs, "/games/A"));
  EXPECT_TRUE(checkHoldsGame(fs, "/games/B"));
  Status refused = checkHoldsGame(fs, "/games/empty");
  ASSERT_FALSE(refused);
  EXPECT_NE(
      refused.message().find("/games/empty" + nativeRelative("\\data\\Tweak\\WormAttachments.xml") + " is missing"),
      std::string::npos)
      << refused.message();
  EXPECT_FALSE(holdsGame(fs, ""));
}

// Covers CR LF or LF line ends, a last line without a break, a UTF-8 byte order mark, and other
// keys beside GameFolder. A file that is not text, or is over the size limit, yields no choice
// even when its GameFolder line is well formed.
TEST(GameFolderSetting, ReadsTheChoiceOnlyFromWholeTextLines) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    std::string chosen;
  };
  const Case cases[] = {
      {"missing", std::nullopt, ""},
      {"empty", "", ""},
      {"a choice", "; Brimwell's settings\r\nGameFolder=C:\\Games\\W4\r\n", "C:\\Games\\W4"},
      {"line breaks of Linux", "GameFolder=/games/A\n", "/games/A"},
      {"no line break at the end, as Windows editors save it", "; Brimwell's settings\r\nGameFolder=C:\\Games\\W4",
       "C:\\Games\\W4"},
      {"a byte order mark", "\xEF\xBB\xBFGameFolder=C:\\Games\\W4\r\n", "C:\\Games\\W4"},
      {"a byte order mark, no line break", "\xEF\xBB\xBFGameFolder=/games/A", "/games/A"},
      {"an empty choice", "GameFolder=\r\n", ""},
      {"a newer version's lines", "Version=7\r\nTheme=dark\r\nGameFolder=D:\\W4\r\n", "D:\\W4"},
      {"not text", std::string("GameFolder=C:\\\0\x01\x02\r\n", 19), ""},
      {"too large", "GameFolder=C:\\W4\r\n" + std::string(100000, ';') + "\r\n", ""},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    // ScratchDir's "/" yields a string path inside the scratch folder, which is removed with it.
    const std::string file = dir / "settings.ini";
    if (c.content) test::writeFile(file, *c.content);
    EXPECT_EQ(readChosenGameFolder(platformFileSystem(), file), c.chosen) << c.name;
  }
  // A relative folder counts from the program's folder, where settings.ini lies.
  test::ScratchDir dir;
  const std::string file = dir / "settings.ini";
  test::writeFile(file, "GameFolder=..\n");
  // The ".." is joined to the settings file's folder as it stands, not resolved.
  EXPECT_EQ(readChosenGameFolder(platformFileSystem(), file), dir / "..");
}

// A save always writes the heading comment first and CR LF line ends. It also folds repeated
// GameFolder lines into one.
TEST(GameFolderSetting, SavingKeepsTheOtherLinesAndAFailedSaveChangesNothing) {
  test::ScratchDir dir;
  const std::string file = dir / "settings.ini";
  ASSERT_TRUE(saveChosenGameFolder(platformFileSystem(), file, "C:\\First"));
  EXPECT_EQ(test::readFile(file), "; Brimwell's settings\r\nGameFolder=C:\\First\r\n");

  test::writeFile(file, "Theme=dark\nGameFolder=C:\\First\nGameFolder=C:\\Twice\n");
  ASSERT_TRUE(saveChosenGameFolder(platformFileSystem(), file, "D:\\Second"));
  // Theme is kept in its place, and both earlier GameFolder lines become a single line with the
  // new folder.
  EXPECT_EQ(test::readFile(file), "; Brimwell's settings\r\nTheme=dark\r\nGameFolder=D:\\Second\r\n");
  EXPECT_EQ(readChosenGameFolder(platformFileSystem(), file), "D:\\Second");

  const std::string before = test::readFile(file);
  test::FaultyFileSystem faulty(platformFileSystem());
  // Only the Replace step fails, so the new text is written but cannot take the file's place; the
  // old file must stay byte for byte.
  faulty.failWhen([](test::Op op, const std::string&) { return op == test::Op::Replace; });
  Status failed = saveChosenGameFolder(faulty, file, "E:\\Third");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.message().find("could not be kept"), std::string::npos) << failed.message();
  EXPECT_EQ(test::readFile(file), before);
  // A folder holding a line break would split the setting over two lines, so the save is refused
  // and the file keeps its old text.
  EXPECT_FALSE(saveChosenGameFolder(platformFileSystem(), file, "C:\\Two\nLines"));
  EXPECT_EQ(test::readFile(file), before);
  // No temporary file is left beside settings.ini by the failed saves.
  EXPECT_EQ(test::filesBelow(dir.path()), std::vector<std::string>{"settings.ini"});
}

}  // namespace
}  // namespace brimwell

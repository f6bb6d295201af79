// Games inside Wine prefixes: the registry file of a 32-bit and of a 64-bit
// prefix, Windows paths mapped through dosdevices, and where prefixes lie.
#include <gtest/gtest.h>

#include <filesystem>

#include "lookup/wine_prefixes.h"
#include "lookup/wine_system_reg.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

// As Wine writes them (abridged): keys relative to HKLM with doubled
// backslashes, strings with "\x" escapes beyond ASCII.
const std::string kPrefix32 = R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win32

[Software\\Codemasters\\Worms 4 Mayhem] 1700000000
#time=1d9a2b3c4d5e6f7
"installdir"="C:\\Wrong"
"InstallDir"="C:\\Program Files\\Codemasters\\Worms 4 Mayh\x00e9m"
"Version"="1.0"

[Software\\Team17 Software Ltd\\Worms 4 Mayhem] 1700000000
"installDIR"=str(2):"C:\\Team17\\W4"
)";

// In a 64-bit prefix the key straight under Software is the 64-bit view, and what 32-bit programs
// see lies under Wow6432Node. The Codemasters value there is hex data, not a string.
const std::string kPrefix64 = R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[Software\\Codemasters\\Worms 4 Mayhem] 1700000000
"InstallDir"="C:\\64-bit view, not seen by the game"

[Software\\Wow6432Node\\Codemasters\\Worms 4 Mayhem] 1700000000
"InstallDir"=hex:43,00,3a,00

[Software\\Wow6432Node\\Team17 Software Ltd\\Worms 4 Mayhem] 1700000000
"InstallDir"="D:\\Games\\W\x4e16\xd83d\xde00"
)";

// In the 32-bit file the Codemasters key holds two spellings, and the reader returns the later
// one, spelled InstallDir, with its \x escape turned into UTF-8 bytes. The Team17 key's only
// value, spelled otherwise and in the str(2): form, is still read.
TEST(WineRegistryFile, ReadsTheViewOf32BitProgramsWithItsEscapes) {
  PrefixRegistry r32 = parsePrefixRegistry(kPrefix32);
  EXPECT_TRUE(r32.codemasters.keyOpened);
  EXPECT_EQ(r32.codemasters.value, "C:\\Program Files\\Codemasters\\Worms 4 Mayh\xc3\xa9m");
  EXPECT_TRUE(r32.team17.keyOpened);
  EXPECT_EQ(r32.team17.value, "C:\\Team17\\W4");

  // Here both results come from the Wow6432Node keys. The plain Codemasters key's string is passed
  // over.
  PrefixRegistry r64 = parsePrefixRegistry(kPrefix64);
  EXPECT_TRUE(r64.codemasters.keyOpened);
  EXPECT_EQ(r64.codemasters.value, "");  // not a string: no folder
  EXPECT_EQ(r64.team17.value, "D:\\Games\\W\xe4\xb8\x96\xf0\x9f\x98\x80");

  // A win64 file whose key sits only outside Wow6432Node leaves the key unopened.
  PrefixRegistry none =
      parsePrefixRegistry("WINE REGISTRY Version 2\n#arch=win64\n[Software\\\\Codemasters\\\\Worms 4 Mayhem]\n");
  EXPECT_FALSE(none.codemasters.keyOpened);  // only the 64-bit view has it
}

TEST(WineRegistryFile, BrokenFilesGiveNoFolder) {
  const std::string key = "#arch=win32\n[Software\\\\Codemasters\\\\Worms 4 Mayhem]\n";
  // The file text holds doubled backslashes, so the read value is C:\W4.
  const std::string good = key + "\"InstallDir\"=\"C:\\\\W4\"\n";
  // Cutting four characters from good removes the closing W4, quote and line break, so the value
  // is left inside an open string.
  const std::pair<const char*, std::string> cases[] = {
      {"cut off inside the value", good.substr(0, good.size() - 4)},
      {"cut off inside the key", key.substr(0, 20)},
      {"an escape at the end", key + "\"InstallDir\"=\"C:\\\\W4\\"},
      {"\\x without digits", key + "\"InstallDir\"=\"C:\\x\"\n"},
      {"no equals sign", key + "\"InstallDir\" \"C:\\\\W4\"\n"},
      {"binary junk", std::string("\0\xff[\"\n\"=\n", 9) + "[\n\"InstallDir\"=\n"},
  };
  // Each broken text must give an empty value rather than a partial or garbled folder.
  for (const auto& [name, text] : cases) EXPECT_EQ(parsePrefixRegistry(text).codemasters.value, "") << name;
  EXPECT_EQ(parsePrefixRegistry(good).codemasters.value, "C:\\W4");  // the cases above are broken, not the reader
}

TEST(WineRegistryFile, ReadsInPiecesSkipsHugeLinesAndRefusesHugeFiles) {
  test::FakeFileSystem fs;
  // 3 << 20 is 3 MiB of 'j' on a single line, placed both before the key and inside it.
  const std::string huge = "\"Junk\"=\"" + std::string(3 << 20, 'j') + "\"\n";
  fs.addFile("/p/system.reg", "#arch=win32\n" + huge + "[Software\\\\Codemasters\\\\Worms 4 Mayhem]\n" + huge +
                                  "\"InstallDir\"=\"C:\\\\W4\"");  // the last line without its line break
  // The key is still found past both huge lines, and the value on the last line is read without a
  // closing line break.
  auto read = readPrefixRegistry(fs, "/p/system.reg");
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(read->codemasters.value, "C:\\W4");

  // 600 << 20 is 600 MiB with no line break. The read fails and names the size in its message.
  fs.addLargeFile("/big/system.reg", std::uint64_t{600} << 20, 'j');  // one endless line
  auto big = readPrefixRegistry(fs, "/big/system.reg");
  ASSERT_FALSE(big);
  EXPECT_NE(big.message().find("too large"), std::string::npos) << big.message();
  // A missing file is a failure too, not an empty registry.
  EXPECT_FALSE(readPrefixRegistry(fs, "/missing/system.reg"));
}

// A prefix as Wine lays it out, with a game on C: and drives elsewhere.
test::FakeFileSystem prefixWithGame(const std::string& prefix, const std::string& systemReg) {
  test::FakeFileSystem fs;
  fs.addFile(prefix + "/system.reg", systemReg);
  // The relative target resolves against the dosdevices folder, so c: leads to the prefix's
  // drive_c.
  fs.addLink(prefix + "/dosdevices/c:", "../drive_c");
  fs.addLink(prefix + "/dosdevices/z:", "/");
  fs.addFile(prefix + "/drive_c/Program Files/Codemasters/Worms 4 Mayh\xc3\xa9m/data/Tweak/WormAttachments.xml");
  return fs;
}

TEST(WinePaths, MapsADrivePathThroughTheDosdevicesLinks) {
  test::FakeFileSystem fs = prefixWithGame("/home/p/.wine", kPrefix32);
  // An absolute target outside the prefix is followed as given.
  fs.addLink("/home/p/.wine/dosdevices/d:", "/mnt/games");  // outside the prefix, as Wine follows it
  fs.addFolder("/mnt/games/Worms 4 Mayhem");
  // A drive linked to itself, and f: and g: linked to each other, must end as not found rather
  // than recurse.
  fs.addLink("/home/p/.wine/dosdevices/e:", "e:");  // a loop
  fs.addLink("/home/p/.wine/dosdevices/f:", "g:");
  fs.addLink("/home/p/.wine/dosdevices/g:", "f:");  // a loop of two
  const std::string gameDir = "/home/p/.wine/drive_c/Program Files/Codemasters/Worms 4 Mayh\xc3\xa9m";
  struct Case {
    std::string windows;
    std::string linux;  // empty: not found
  };
  // Path parts match without regard to case, and doubled or trailing separators are ignored.
  // Climbing above the drive root, missing folders, looping or unknown drives, UNC, relative and
  // drive-relative paths, and the empty path all give nothing.
  const Case cases[] = {
      {"C:\\Program Files\\Codemasters\\Worms 4 Mayh\xc3\xa9m", gameDir},
      {"c:\\PROGRAM FILES\\codemasters\\Worms 4 Mayh\xc3\xa9m\\", gameDir},  // case, trailing separator
      {"C:/Program Files//Codemasters/Worms 4 Mayh\xc3\xa9m", gameDir},
      {"C:\\", "/home/p/.wine/drive_c"},
      {"D:\\Worms 4 Mayhem", "/mnt/games/Worms 4 Mayhem"},
      {"Z:\\mnt\\games", "/mnt/games"},
      {"C:\\Program Files\\..\\..\\..", ""},
      {"C:\\Program Files\\Missing", ""},
      {"E:\\Game", ""},
      {"F:\\Game", ""},
      {"Q:\\Game", ""},  // no such drive
      {"\\\\server\\share\\Game", ""},
      {"Program Files\\Codemasters", ""},
      {"C:Program Files", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    auto mapped = linuxPathInPrefix(fs, "/home/p/.wine", c.windows);
    // A failed mapping compares as an empty string, and its message is printed with the path.
    EXPECT_EQ(mapped ? *mapped : "", c.linux) << c.windows << ": " << mapped.message();
  }
}

// ~/.steam/steam links to the same Steam, so its compatdata prefixes must appear once. Folders
// without system.reg are not prefixes.
TEST(WinePrefixes, FindsTheUsualPrefixesOnce) {
  test::FakeFileSystem fs;
  for (const char* p : {"/env/pfx", "/home/p/.wine", "/home/p/.local/share/Steam/steamapps/compatdata/1/pfx",
                        "/home/p/.local/share/Steam/steamapps/compatdata/2/pfx", "/home/p/Games/worms",
                        "/home/p/.local/share/bottles/bottles/Worms"})
    fs.addFile(std::string(p) + "/system.reg", "");
  fs.addFolder("/home/p/.local/share/Steam/steamapps/compatdata/3/pfx");  // no system.reg: not a prefix
  fs.addFolder("/home/p/Games/notes");
  fs.addLink("/home/p/.steam/steam", "/home/p/.local/share/Steam");  // the same Steam twice
  const std::vector<std::string> expected = {"/env/pfx",
                                             "/home/p/.wine",
                                             "/home/p/.local/share/Steam/steamapps/compatdata/1/pfx",
                                             "/home/p/.local/share/Steam/steamapps/compatdata/2/pfx",
                                             "/home/p/Games/worms",
                                             "/home/p/.local/share/bottles/bottles/Worms"};
  // The environment's prefix comes first, with its trailing slash dropped.
  EXPECT_EQ(winePrefixes(fs, "/home/p", "/env/pfx/"), expected);
  // When the environment names ~/.wine, that prefix is listed once, giving one fewer.
  EXPECT_EQ(winePrefixes(fs, "/home/p", "/home/p/.wine").size(), expected.size() - 1);
  // With no home and no environment prefix, nothing is looked for.
  EXPECT_TRUE(winePrefixes(fs, "", "").empty());
}

TEST(WinePrefixes, FindsTheGameThroughEitherKeyInA32BitAnd64BitPrefix) {
  test::FakeFileSystem fs = prefixWithGame("/home/p/.wine", kPrefix32);
  // A 64-bit Steam prefix whose Team17 key names a game on D:.
  const std::string steam = "/home/p/.local/share/Steam/steamapps/compatdata/7/pfx";
  // Its Codemasters value is hex, so the game is reached only through the Team17 key, on D:.
  fs.addFile(steam + "/system.reg", kPrefix64);
  fs.addLink(steam + "/dosdevices/d:", "../drive_d");
  fs.addFile(steam + "/drive_d/Games/W\xe4\xb8\x96\xf0\x9f\x98\x80/data/Tweak/WormAttachmentsBACKUP.xml");
  // A Lutris prefix whose keys name no game.
  fs.addFile("/home/p/Games/other/system.reg", kPrefix32);
  fs.addLink("/home/p/Games/other/dosdevices/c:", "../drive_c");

  // Games come in prefix order, and WormAttachmentsBACKUP.xml marks the Steam game's folder.
  std::vector<GameInPrefix> games = gamesInWinePrefixes(fs, "/home/p", "");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].gameDir, "/home/p/.wine/drive_c/Program Files/Codemasters/Worms 4 Mayh\xc3\xa9m");
  EXPECT_EQ(games[0].prefix, "/home/p/.wine");
  EXPECT_EQ(games[0].key, GameFolderSource::CodemastersKey);
  EXPECT_EQ(games[1].gameDir, steam + "/drive_d/Games/W\xe4\xb8\x96\xf0\x9f\x98\x80");
  EXPECT_EQ(games[1].key, GameFolderSource::Team17Key);
  EXPECT_EQ(games[1].windowsPath, "D:\\Games\\W\xe4\xb8\x96\xf0\x9f\x98\x80");

  // Two games: the lookup uses neither and lists both.
  GameFolder found = findGameFolder(fs, {"", nullptr, [&] { return games; }, ""});
  EXPECT_EQ(found.path, "");
  EXPECT_EQ(found.severalInPrefixes.size(), 2u);
}

#ifndef _WIN32
TEST(WinePaths, ReadsRealLinks) {
  test::ScratchDir dir;
  namespace fs = std::filesystem;
  test::makeWinePrefix(dir / "prefix", test::wineSystemReg("C:\\games\\w4"));
  test::writeFile(dir / "prefix/drive_c/Games/W4/data/Tweak/WormAttachments.xml", "x");
  // A link to its own drive name, a loop on the real disk.
  fs::create_directory_symlink("x:", test::pathOf(dir / "prefix/dosdevices/x:"));
  FileSystem& real = platformFileSystem();
  // readLink gives the link's text unresolved, an empty string for a folder that is not a link,
  // and failure for a missing path.
  EXPECT_EQ(*real.readLink(dir / "prefix/dosdevices/c:"), "../drive_c");
  EXPECT_EQ(*real.readLink(dir / "prefix/drive_c"), "");
  EXPECT_FALSE(real.readLink(dir / "prefix/missing"));
  auto mapped = linuxPathInPrefix(real, dir / "prefix", "C:\\games\\w4");
  ASSERT_TRUE(mapped) << mapped.message();
  // Lower-case games\w4 finds the folder Games/W4 on the real disk.
  EXPECT_EQ(*mapped, dir / "prefix/drive_c/Games/W4");
  EXPECT_FALSE(linuxPathInPrefix(real, dir / "prefix", "X:\\W4"));
}
#endif

}  // namespace
}  // namespace brimwell

/*
 * Tests the rules that turn catalogue file names into hat names and keep names comparable. Extract
 * is checked on examples; toNfc is checked on hand-picked cases and, off Windows, on Unicode's own
 * test file. catalogueNameProblem must give each refused name a reason plus the shared rule text,
 * and sameCatalogueName must compare names by their form C, folding letter case only on Windows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/catalogue_name.h"
#include "catalogue/hat_name.h"
#include "catalogue/nfc.h"
#include "fileio/ascii_text.h"

namespace brimwell {
namespace {

struct NameCase {
  const char* fileName;
  const char* hatName;
};

// gtest prints a parameter through this, so a failing example is shown by its file name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.fileName << '"'; }

class HatNameRule : public testing::TestWithParam<NameCase> {};

// "dir.v2\Fez.xom" gives "Fez" because the dot before the last backslash is cut away first;
// "hats\" gives an empty name.
TEST_P(HatNameRule, CutsAtLastBackslashThenFirstDot) { EXPECT_EQ(Extract(GetParam().fileName), GetParam().hatName); }

INSTANTIATE_TEST_SUITE_P(Examples, HatNameRule,
                         testing::Values(NameCase{"Santa.xom", "Santa"}, NameCase{"Creepy_brown1.xom", "Creepy_brown1"},
                                         NameCase{"Pilot.new.xom", "Pilot"}, NameCase{"C:\\hats\\Halo.xom", "Halo"},
                                         NameCase{"Halo", "Halo"}, NameCase{".xom", ""},
                                         NameCase{" Red hat .xom", " Red hat "}, NameCase{"dir.v2\\Fez.xom", "Fez"},
                                         NameCase{"hats\\", ""}, NameCase{"", ""}));

}  // namespace
}  // namespace brimwell

namespace brimwell {
namespace {

// Form C: composed where Unicode composes, marks in canonical order,
// exclusions and singletons as the standard has them, Hangul by arithmetic.
TEST(CatalogueNames, AreKeptInNormalizationFormC) {
  const struct {
    const char* in;
    const char* nfc;
  } cases[] = {
      {"Fez.xom", "Fez.xom"},
      {"Cafe\xCC\x81", "Caf\xC3\xA9"},                           // e + acute -> é
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},                            // already composed
      {"A\xCC\x8A", "\xC3\x85"},                                 // A + ring -> Å
      {"\xE2\x84\xAB", "\xC3\x85"},                              // the Ångström sign is Å
      {"q\xCC\x87\xCC\xA3", "q\xCC\xA3\xCC\x87"},                // dot below before dot above; q composes with neither
      {"\xE0\xA4\x95\xE0\xA4\xBC", "\xE0\xA4\x95\xE0\xA4\xBC"},  // excluded from composition: stays apart
      {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xED\x95\x9C"},  // Hangul jamo -> 한
      {"\xCC\x81"
       "a",
       "\xCC\x81"
       "a"},                     // a leading mark composes with nothing
      {"\xFF\xFE", "\xFF\xFE"},  // not UTF-8: unchanged
  };
  // Each case is printed under its raw input when it fails.
  for (const auto& c : cases) EXPECT_EQ(toNfc(c.in), c.nfc) << c.in;
}

#ifndef _WIN32
// Unicode's own test file, as Debian's unicode-data has it: every line's
// columns 1 to 3 have column 2 as form C, columns 4 and 5 have column 4.
TEST(CatalogueNames, PassUnicodesNormalizationTest) {
  // stderr is silenced, so a missing file gives no lines and is caught by the count check at the
  // end, not by this assertion.
  FILE* pipe = popen("bzcat /usr/share/unicode/NormalizationTest.txt.bz2 2>/dev/null", "r");
  ASSERT_NE(pipe, nullptr);
  // Turns space-separated hex code points such as "0044 0307" into UTF-8; stoul's used count moves
  // past each number.
  auto utf8 = [](std::string_view hex) {
    std::string out;
    std::size_t at = 0;
    while (at < hex.size()) {
      std::size_t used = 0;
      appendUtf8(out, static_cast<char32_t>(std::stoul(std::string(hex.substr(at)), &used, 16)));
      at += used;
      while (at < hex.size() && hex[at] == ' ') ++at;
    }
    return out;
  };
  char line[1024];
  int checked = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    std::string_view text(line);
    // '#' lines are comments and '@' lines head the file's parts.
    if (text.empty() || text[0] == '#' || text[0] == '@') continue;
    std::vector<std::string> columns;
    // Only the first five semicolon-separated columns are read.
    for (int i = 0; i < 5; ++i) {
      const std::size_t end = text.find(';');
      columns.push_back(utf8(text.substr(0, end)));
      text.remove_prefix(end + 1);
    }
    for (int i : {0, 1, 2}) ASSERT_EQ(toNfc(columns[i]), columns[1]) << line;
    for (int i : {3, 4}) ASSERT_EQ(toNfc(columns[i]), columns[3]) << line;
    ++checked;
  }
  pclose(pipe);
  // A short count means the file was not read, hence the install hint.
  EXPECT_GT(checked, 10000) << "install unicode-data (tools/setup-debian.sh)";
}
#endif

// Device names are refused case-blind and with superscript digits 1 to 3, including COM0 and LPT0,
// while COM10 and CONIN pass. "Aux .xom" is still a device name despite the space before the dot.
// Unicode spaces are refused at either end of the hat name but allowed inside it.
TEST(CatalogueNames, TheRuleRefusesWhatWindowsRefusesOnEveryBuild) {
  const struct {
    const char* name;
    const char* why;  // nullptr: the name is fine
  } cases[] = {
      {"Fez.xom", nullptr},
      {"Pilot.new.xom", nullptr},
      {"Caf\xC3\xA9.xom", nullptr},
      {"Console.xom", nullptr},
      {"COM10.xom", nullptr},
      {"", "it is empty"},
      {".xom", "it has no hat name before its first dot"},
      {"..xom", "it has no hat name before its first dot"},
      {"CON.xom", "it is a Windows device name"},
      {"nul.jpg", "it is a Windows device name"},
      {"COM1.placement", "it is a Windows device name"},
      {"LPT1.xom", "it is a Windows device name"},
      {"Aux .xom", "it is a Windows device name"},
      {"COM9.xom", "it is a Windows device name"},
      {"lpt9.jpg", "it is a Windows device name"},
      {"PRN.xom", "it is a Windows device name"},
      {"COM0.xom", "it is a Windows device name"},
      {"lpt0.placement", "it is a Windows device name"},
      {"COM\xC2\xB9.xom", "it is a Windows device name"},  // superscript one
      {"COM\xC2\xB2.xom", "it is a Windows device name"},
      {"com\xC2\xB3.jpg", "it is a Windows device name"},
      {"LPT\xC2\xB9.xom", "it is a Windows device name"},
      {"LPT\xC2\xB2.xom", "it is a Windows device name"},
      {"LPT\xC2\xB3.xom", "it is a Windows device name"},
      {"CONIN$.xom", "it is a Windows device name"},
      {"conout$.jpg", "it is a Windows device name"},
      {"COM\xC2\xB4.xom", nullptr},  // an acute accent, no digit
      {"CONIN.xom", nullptr},
      {"Fez\xE2\x80\xAEgpj.xom", "it holds an invisible formatting character (U+202E)"},  // reads "Fezmox.jpg"
      {"Fe\xE2\x80\x8Bz.xom", "it holds an invisible formatting character (U+200B)"},
      {"Fez\xE2\x80\x8F.xom", "it holds an invisible formatting character (U+200F)"},
      {"\xE2\x80\xAAPilot.xom", "it holds an invisible formatting character (U+202A)"},
      {"Fez\xE2\x81\xA6.xom", "it holds an invisible formatting character (U+2066)"},
      {"Fez\xE2\x81\xA9.xom", "it holds an invisible formatting character (U+2069)"},
      {"\xEF\xBB\xBFPilot.xom", "it holds an invisible formatting character (U+FEFF)"},
      {"Fez\xE2\x80\x8A.xom", "its hat name \"Fez\xE2\x80\x8A\" begins or ends with a space"},  // hair space
      {"\xC2\xA0Pilot.xom", "begins or ends with a space"},                                     // no-break space
      {"\xE3\x80\x80Pilot.xom", "begins or ends with a space"},                                 // ideographic space
      {"Fez.xom\xE2\x80\xAF", "it ends in a dot or a space"},                                   // narrow no-break space
      {"Red\xC2\xA0hat.xom", nullptr},
      {"Fe\xE2\x80\x90z.xom", nullptr},  // a hyphen, just past the invisible marks
      {"Fez\xE2\x80\xAFhat.xom", nullptr},
      {"Fez.xom.", "it ends in a dot or a space"},
      {"Fez.xom ", "it ends in a dot or a space"},
      {"Fez7b .xom", "its hat name \"Fez7b \" begins or ends with a space"},
      {"Fez:2.xom", "it holds \":\""},
      {"Fez?.xom", "it holds \"?\""},
      {"Fez\".xom", "it holds a quotation mark"},
      {"Fez\t.xom", "it holds a control character"},
  };
  // A fine name must give an empty problem; a refused one must hold both its reason and the shared
  // rule text.
  for (const auto& c : cases) {
    const std::string problem = catalogueNameProblem(c.name);
    if (!c.why) {
      EXPECT_EQ(problem, "") << c.name;
      continue;
    }
    EXPECT_NE(problem.find(c.why), std::string::npos) << c.name << ": " << problem;
    EXPECT_NE(problem.find(kCatalogueNameRule), std::string::npos) << c.name;
  }
  // A decomposed é and a composed one count as the same name.
  EXPECT_TRUE(sameCatalogueName("Cafe\xCC\x81.xom", "Caf\xC3\xA9.xom"));
#ifdef _WIN32
  // On Windows letter case is folded as well, so ü and Ü match.
  EXPECT_TRUE(
      sameCatalogueName("\xC3\xBC"
                        "ber.xom",
                        "\xC3\x9C"
                        "BER.XOM"));
#else
  // Elsewhere names differing only in case stay distinct.
  EXPECT_FALSE(
      sameCatalogueName("\xC3\xBC"
                        "ber.xom",
                        "\xC3\x9C"
                        "ber.xom"));
#endif
}

}  // namespace
}  // namespace brimwell

// Tests of loading, extending and saving the attachment table: the entries'
// places, indentation, quoting and refusals.
#include <gtest/gtest.h>

#include <sstream>

#include "game/attachment_table.h"
#include "game/hat_entries.h"
#include "pugixml.hpp"
#include "tests/broken_tables.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

// A minimal table: one reference in the data bank and one object after the bank, indented two
// spaces a level, with LF line ends and double quotes. Most tests add hats to this layout.
const std::string kBackup =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- the game's table -->\n"
    "<xomArchive>\n"
    "  <xomObjects>\n"
    "    <XDataBank id=\"Bank\">\n"
    "      <StringResources href=\"FETXT.Hat.Army\"/>\n"
    "    </XDataBank>\n"
    "    <XStringResourceDetails id=\"FETXT.Hat.Army\">\n"
    "      <Value>Army</Value>\n"
    "    </XStringResourceDetails>\n"
    "  </xomObjects>\n"
    "</xomArchive>\n";

// Loads under the backup's file name, which any refusal message quotes; a failed load is reported
// with its message.
AttachmentTable load(const std::string& content) {
  auto table = AttachmentTable::load(content, "WormAttachmentsBACKUP.xml");
  EXPECT_TRUE(table) << table.message();
  return std::move(*table);
}

// position is zero-based, so 0 is slot 1. The data bank receives the hat's references and the
// object list receives its objects, each in the order hatEntries gives them.
void addHat(AttachmentTable& table, std::string_view hatName, int position) {
  HatEntries entries = hatEntries(hatName, *slotForPosition(position));
  for (const XmlElement& e : entries.dataBank) table.appendToDataBank(e);
  for (const XmlElement& e : entries.objectList) table.appendToObjectList(e);
}

// Splits on '\n' only, so a CRLF line keeps its '\r' and compares exactly against the same line in
// another text.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds the hat Pilot in slot 1 to `backup` and parses the saved table.
std::string savedWithPilot(const std::string& backup, pugi::xml_document& doc) {
  AttachmentTable table = load(backup);
  addHat(table, "Pilot", 0);
  std::string saved = table.saved();
  // The saved text must still parse; doc is left holding it for the caller's queries.
  EXPECT_TRUE(doc.load_string(saved.c_str())) << saved;
  return saved;
}

// The saved table holds every line of the backup, in order, plus `added`
// further lines and nothing else.
void expectOnlyAddedLines(const std::string& backup, const std::string& saved, std::size_t added) {
  // matched walks the saved lines greedily. Each backup line must turn up in order: backup lines A
  // B against saved A x B y give matched 2 and a size of 4 = 2 + 2.
  std::vector<std::string> before = linesOf(backup), after = linesOf(saved);
  std::size_t matched = 0;
  for (const std::string& line : after)
    if (matched < before.size() && line == before[matched]) ++matched;
  EXPECT_EQ(matched, before.size()) << saved;
  EXPECT_EQ(after.size(), before.size() + added) << saved;
}

// The worked example of one hat named Pilot in slot 1, to the byte.
TEST(AttachmentTable, AddsTheSevenEntriesOfAHatIndentedLikeTheirSiblings) {
  // A hat is seven entries: two references placed after the existing one, and five objects placed
  // after the last object. Each entry takes the indentation of its siblings, six spaces and four,
  // and children go one level deeper.
  AttachmentTable table = load(kBackup);
  addHat(table, "Pilot", 0);
  EXPECT_EQ(table.saved(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- the game's table -->\n"
            "<xomArchive>\n"
            "  <xomObjects>\n"
            "    <XDataBank id=\"Bank\">\n"
            "      <StringResources href=\"FETXT.Hat.Army\"/>\n"
            "      <StringResources href=\"FETXT.Hat.Pilot\"/>\n"
            "      <ContainerResources href=\"WXFE.A.Hat.Pilot\"/>\n"
            "    </XDataBank>\n"
            "    <XStringResourceDetails id=\"FETXT.Hat.Army\">\n"
            "      <Value>Army</Value>\n"
            "    </XStringResourceDetails>\n"
            "    <XStringResourceDetails id=\"FETXT.Hat.Pilot\">\n"
            "      <Value>Pilot</Value>\n"
            "      <Name>FETXT.Hat.Pilot</Name>\n"
            "      <Flags>64</Flags>\n"
            "    </XStringResourceDetails>\n"
            "    <XContainerResourceDetails id=\"WXFE.A.Hat.Pilot\">\n"
            "      <Value href=\"WXFE.A.Hat.Pilot-0\"/>\n"
            "      <Name>WXFE.A.Hat.Pilot</Name>\n"
            "      <Flags>81</Flags>\n"
            "    </XContainerResourceDetails>\n"
            "    <WXFE_WormAttachments id=\"WXFE.A.Hat.Pilot-0\">\n"
            "      <MeshID>D06_05</MeshID>\n"
            "      <FrontEndMeshID/>\n"
            "      <MeshTextNameID>FETXT.Hat.Pilot</MeshTextNameID>\n"
            "      <Glasses>true</Glasses>\n"
            "      <Tash>true</Tash>\n"
            "      <Type>0</Type>\n"
            "      <Offsets href=\"WXFE.A.Hat.Pilot-1\"/>\n"
            "      <FrontEndOffsets href=\"WXFE.A.Hat.Pilot-2\"/>\n"
            "      <Lock>Lock.Hat.Pilot</Lock>\n"
            "      <Eyebrow>false</Eyebrow>\n"
            "    </WXFE_WormAttachments>\n"
            "    <WXFE_AttachmentOffsets id=\"WXFE.A.Hat.Pilot-1\">\n"
            "      <PositionOffset x=\"0\" y=\"0\" z=\"0\"/>\n"
            "      <OrientationOffset x=\"0\" y=\"0\" z=\"0\"/>\n"
            "      <ScaleOffset x=\"1\" y=\"1\" z=\"1\"/>\n"
            "    </WXFE_AttachmentOffsets>\n"
            "    <WXFE_AttachmentOffsets id=\"WXFE.A.Hat.Pilot-2\">\n"
            "      <PositionOffset x=\"0\" y=\"0\" z=\"0\"/>\n"
            "      <OrientationOffset x=\"0\" y=\"0\" z=\"0\"/>\n"
            "      <ScaleOffset x=\"1\" y=\"1\" z=\"1\"/>\n"
            "    </WXFE_AttachmentOffsets>\n"
            "  </xomObjects>\n"
            "</xomArchive>\n");
}

TEST(AttachmentTable, WithoutHatsTheBackupIsSavedByteForByte) {
  // A byte order mark, a doctype, single quotes, CRLF and tab whitespace, spaces inside tags,
  // references, and a CDATA section holding a fake closing tag. With nothing added, saved() must
  // return every byte as it came.
  const std::string odd =
      "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<!DOCTYPE xomArchive>\r\n<xomArchive >\r\n\t<xomObjects>"
      "<XDataBank id='B' />\r\n\t<A x = 'a&amp;b' >&#65;<![CDATA[</xomObjects>]]></A  >\r\n"
      "\t</xomObjects>\r\n</xomArchive>\r\n<!-- end -->";
  EXPECT_EQ(load(odd).saved(), odd);
}

TEST(AttachmentTable, KeepsCrLfAndTabsAndOnlyAddsLines) {
  std::string crlf;
  // Puts '\r' before every '\n', giving the same table with CRLF line ends.
  for (char c : kBackup) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string tabbed;
  for (const std::string& line : linesOf(kBackup)) {
    // Every two leading spaces become one tab: "    <XDataBank" becomes "\t\t<XDataBank".
    std::size_t spaces = line.find_first_not_of(' ');
    tabbed += std::string(spaces / 2, '\t') + line.substr(spaces) + "\n";
  }
  for (const std::string& backup : {crlf, tabbed}) {
    AttachmentTable table = load(backup);
    addHat(table, "Pilot", 0);
    addHat(table, "Santa", 1);
    std::string saved = table.saved();
    // Each hat adds 34 lines: 2 reference lines, and 5 + 5 + 12 + 5 + 5 lines for its five
    // objects.
    expectOnlyAddedLines(backup, saved, 2 * 34);  // 2 references + 32 lines of objects
    if (backup == crlf) {
      // Equal counts of '\n' and '\r' show that every added line also ends in CRLF.
      EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(saved.begin(), saved.end(), '\r'));
    } else {
      // Santa, added at position 1, has its MeshID at three tabs: the objects stand at two tabs,
      // as their siblings do, and their children one level deeper.
      EXPECT_NE(saved.find("\n\t\t\t<MeshID>D07_01</MeshID>\n"), std::string::npos) << saved;
    }
  }
}

std::string replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// The first attribute in the data bank decides how new values are quoted.
TEST(AttachmentTable, QuotesNewEntriesLikeTheDataBank) {
  // Every double quote becomes single, the XML declaration's included.
  const std::string single = replaced(kBackup, '"', '\'');
  struct Case {
    const char* what;
    std::string backup;
    char quote;
  };
  // Wraps a data bank in a minimal archive that has one more object after it, so new objects have
  // a sibling to take indentation from.
  auto bankOf = [](const std::string& bank) {
    return "<xomArchive>\n  <xomObjects>\n    " + bank + "\n    <Other id=\"o\"/>\n  </xomObjects>\n</xomArchive>\n";
  };
  // The expected quote is taken from the first attribute among the bank's children, then from the
  // bank's own attribute, and is double when neither exists. An entry without attributes is passed
  // over, as in the fifth case.
  const Case cases[] = {
      {"double quotes", kBackup, '"'},
      {"single quotes", single, '\''},
      {"entries in single quotes, the bank in double",
       bankOf("<XDataBank id=\"B\">\n      <StringResources href='FETXT.Hat.Army'/>\n    </XDataBank>"), '\''},
      {"the first entry decides", bankOf("<XDataBank>\n      <A x=\"1\"/>\n      <B y='2'/>\n    </XDataBank>"), '"'},
      {"an entry without attributes first", bankOf("<XDataBank>\n      <A/>\n      <B y = '2'/>\n    </XDataBank>"),
       '\''},
      {"no entries: the bank's own", bankOf("<XDataBank id='B'/>"), '\''},
      {"no attribute at all", bankOf("<XDataBank>\n    </XDataBank>"), '"'},
  };
  for (const Case& c : cases) {
    AttachmentTable pilot = load(c.backup);
    addHat(pilot, "Pilot", 0);
    std::string saved = pilot.saved();
    // other is the quote character the bank does not use; adding Pilot must not introduce a single
    // one.
    const char other = c.quote == '"' ? '\'' : '"';
    // Every new value is quoted in the bank's style: the other quote is no more frequent than before.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), other), std::count(c.backup.begin(), c.backup.end(), other))
        << c.what << "\n"
        << saved;
    EXPECT_NE(saved.find("<StringResources href=" + std::string(1, c.quote) + "FETXT.Hat.Pilot" + c.quote),
              std::string::npos)
        << c.what << "\n"
        << saved;

    AttachmentTable quoted = load(c.backup);
    // The name holds '&', an apostrophe and double quotes, so whichever quote is chosen, some
    // character must be escaped for the parser to read the name back exactly.
    addHat(quoted, "Salt&Pepper's \"best\"", 0);
    saved = quoted.saved();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.c_str())) << c.what << "\n" << saved;
    // The XPath literal is built with concat because one XPath string cannot hold both quote
    // kinds.
    EXPECT_TRUE(doc.select_node("//ContainerResources[@href=concat('WXFE.A.Hat.Salt&Pepper', \"'s \", '\"best\"')]"))
        << c.what << "\n"
        << saved;
  }
}

// Everything the saved table says about the new entries, read back by a parser.
TEST(AttachmentTable, SavedEntriesReadBackInOrderWithTheirValues) {
  AttachmentTable table = load(kBackup);
  addHat(table, "Pilot", 0);
  // The second hat is at position 16 (slot 17), and its name has characters that XML must escape
  // in attributes and text.
  addHat(table, "Salt&Pepper \"<1>\"", 16);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(table.saved().c_str()));

  pugi::xml_node bank = doc.select_node("//xomArchive/xomObjects/XDataBank").node();
  std::vector<std::string> refs;
  // References are expected in document order: the original one first, then each hat's string and
  // container references in the order the hats were added.
  for (pugi::xml_node r : bank.children()) refs.push_back(std::string(r.name()) + "=" + r.attribute("href").value());
  EXPECT_EQ(refs, (std::vector<std::string>{"StringResources=FETXT.Hat.Army", "StringResources=FETXT.Hat.Pilot",
                                            "ContainerResources=WXFE.A.Hat.Pilot",
                                            "StringResources=FETXT.Hat.Salt&Pepper \"<1>\"",
                                            "ContainerResources=WXFE.A.Hat.Salt&Pepper \"<1>\""}));

  pugi::xml_node objects = doc.select_node("//xomArchive/xomObjects").node();
  std::vector<std::string> ids;
  for (pugi::xml_node o : objects.children()) ids.push_back(std::string(o.name()) + "=" + o.attribute("id").value());
  // 12 = the bank + the Army details + 5 objects per hat. Index 7 is the second hat's first object
  // and index 11 its last.
  ASSERT_EQ(ids.size(), 12u);
  EXPECT_EQ(ids[7], "XStringResourceDetails=FETXT.Hat.Salt&Pepper \"<1>\"");
  EXPECT_EQ(ids[11], "WXFE_AttachmentOffsets=WXFE.A.Hat.Salt&Pepper \"<1>\"-2");

  pugi::xml_node last = objects.find_child_by_attribute("id", "WXFE.A.Hat.Salt&Pepper \"<1>\"-0");
  EXPECT_STREQ(last.child_value("MeshID"), "D10_05");
  EXPECT_STREQ(last.child_value("Lock"), "Lock.Hat.Salt&Pepper \"<1>\"");
  EXPECT_STREQ(objects.find_child_by_attribute("id", "FETXT.Hat.Salt&Pepper \"<1>\"").child_value("Value"),
               "Salt&Pepper \"<1>\"");
}

TEST(AttachmentTable, AnEmptyDataBankGetsTheReferencesAsItsOnlyChildren) {
  // Three spellings of a bank with no children: self-closing, an empty pair, and a pair holding
  // only whitespace.
  for (const char* bank :
       {"<XDataBank id=\"B\"/>", "<XDataBank id=\"B\"></XDataBank>", "<XDataBank id=\"B\">\n    </XDataBank>"}) {
    std::string backup = std::string("<xomArchive>\n  <xomObjects>\n    ") + bank +
                         "\n    <Other id=\"o\"/>\n  </xomObjects>\n</xomArchive>\n";
    pugi::xml_document doc;
    const std::string saved = savedWithPilot(backup, doc);
    pugi::xml_node dataBank = doc.select_node("//xomArchive/xomObjects/XDataBank").node();
    EXPECT_STREQ(dataBank.attribute("id").value(), "B");
    EXPECT_EQ(std::distance(dataBank.children().begin(), dataBank.children().end()), 2) << saved;
    EXPECT_STREQ(dataBank.first_child().attribute("href").value(), "FETXT.Hat.Pilot");
    // With no child to copy indentation from, the references go six spaces deep, one level under
    // the bank at four.
    EXPECT_NE(saved.find("\n      <StringResources href=\"FETXT.Hat.Pilot\"/>\n"), std::string::npos) << saved;
    // The first new object still starts on its own line at the object list's four spaces.
    EXPECT_NE(saved.find("\n    <XStringResourceDetails"), std::string::npos) << saved;
  }
}

TEST(AttachmentTable, FirstMatchesInDocumentOrderTakeTheEntries) {
  // The first xomObjects has no data bank, so the references go to the second one's.
  const std::string backup =
      "<root><xomArchive><xomObjects><A id=\"a\"/></xomObjects>"
      "<xomObjects><XDataBank id=\"B\"><!-- </XDataBank> --></XDataBank><C id=\"c\"/></xomObjects>"
      "</xomArchive></root>";
  // The comment inside the bank imitates its closing tag. Saving must still put the references
  // inside the real bank.
  pugi::xml_document doc;
  const std::string saved = savedWithPilot(backup, doc);
  auto objectLists = doc.select_nodes("//xomArchive/xomObjects");
  ASSERT_EQ(objectLists.size(), 2u);
  // The first list holds A plus Pilot's five objects: the objects go to the first object list even
  // though the bank is in the second.
  EXPECT_EQ(std::distance(objectLists[0].node().children().begin(), objectLists[0].node().children().end()), 6);
  EXPECT_EQ(std::distance(objectLists[1].node().children().begin(), objectLists[1].node().children().end()), 2);
  // pugixml's default parse drops the comment, so the bank's StringResources children are counted
  // without it; Pilot's reference makes one.
  EXPECT_EQ(std::distance(objectLists[1].node().first_child().children("StringResources").begin(),
                          objectLists[1].node().first_child().children("StringResources").end()),
            1);
  // A table on one line stays on one line.
  EXPECT_EQ(saved.find('\n'), std::string::npos);
}

TEST(AttachmentTable, OnlyAnObjectListInsideAnArchiveCounts) {
  // Decoys first: an object list and a data bank outside any archive, and a
  // data bank not directly in an object list.
  const std::string backup =
      "<root><xomObjects><XDataBank id=\"decoy1\"/></xomObjects>"
      "<x><xomArchive><Other><XDataBank id=\"decoy2\"/></Other>"
      "<xomObjects><XDataBank id=\"real\"/><A id=\"a\"/></xomObjects></xomArchive></x></root>";
  pugi::xml_document doc;
  savedWithPilot(backup, doc);
  // The shared queries must find the bank and list inside the archive, not the decoys that come
  // first in the document.
  pugi::xml_node bank = doc.select_node(kDataBankQuery).node();
  pugi::xml_node objects = doc.select_node(kObjectListQuery).node();
  EXPECT_STREQ(bank.attribute("id").value(), "real");
  EXPECT_STREQ(bank.last_child().attribute("href").value(), "WXFE.A.Hat.Pilot");
  EXPECT_STREQ(objects.last_child().attribute("id").value(), "WXFE.A.Hat.Pilot-2");
  // Neither decoy gained a child.
  EXPECT_FALSE(doc.select_node("//*[@id='decoy1']").node().first_child());
  EXPECT_FALSE(doc.select_node("//*[@id='decoy2']").node().first_child());
}

TEST(AttachmentTable, AnotherDeclaredEncodingGetsCharacterReferences) {
  // The declaration names ISO-8859-1, so the bank's id holds the single byte \xE9. The hat name
  // below is given in UTF-8.
  const std::string backup =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<xomArchive>\n  <xomObjects>\n"
      "    <XDataBank id=\"Caf\xE9\"/>\n  </xomObjects>\n</xomArchive>\n";
  AttachmentTable table = load(backup);
  addHat(table, "Caf\xC3\xA9", 0);
  std::string saved = table.saved();
  // The new character is written as a reference, which stays valid in the declared encoding.
  EXPECT_NE(saved.find("FETXT.Hat.Caf&#xE9;"), std::string::npos) << saved;
  pugi::xml_document doc;
  // load_buffer honours the declared encoding and converts to UTF-8, so both queries compare the
  // same UTF-8 text.
  ASSERT_TRUE(doc.load_buffer(saved.data(), saved.size()));
  EXPECT_TRUE(doc.select_node("//XStringResourceDetails[@id='FETXT.Hat.Caf\xC3\xA9']"));
  EXPECT_TRUE(doc.select_node("//XDataBank[@id='Caf\xC3\xA9']"));
}

TEST(AttachmentTable, RefusesWhatItCannotEditWithAClearMessage) {
  for (const test::BrokenTable& broken : test::brokenTables()) {
    // Each broken table must be refused, and its message must name the file and contain the
    // expected words.
    auto table = AttachmentTable::load(broken.content, "WormAttachmentsBACKUP.xml");
    ASSERT_FALSE(table) << broken.what;
    EXPECT_NE(table.message().find("WormAttachmentsBACKUP.xml"), std::string::npos) << table.message();
    EXPECT_NE(table.message().find(broken.expected), std::string::npos) << broken.what << ": " << table.message();
  }
}

TEST(AttachmentTable, FindsIdsTheTableAlreadyHolds) {
  AttachmentTable table = load(kBackup);
  // The found ids come back in the order asked, not in document order: Bank stands before
  // FETXT.Hat.Army in the table. The bank's own id counts too.
  EXPECT_EQ(table.existingIds({"WXFE.A.Hat.Army", "FETXT.Hat.Army", "Bank", "FETXT.Hat.Pilot"}),
            (std::vector<std::string>{"FETXT.Hat.Army", "Bank"}));
}

// However the text writes an element's id, it is found; text that only
// looks like an id is not, nor an id after the element's first.
TEST(AttachmentTable, FindsIdsHoweverTheTextWritesThem) {
  struct Case {
    const char* what;
    std::string element;  // an element of the object list
    bool found;           // whether it carries the id WXFE.A.Hat.Fez-1
  };
  // &#45; is a hyphen, so the id it forms matches; &amp; adds '&', so that id differs. An
  // attribute merely ending in id, and a repeated id, do not count.
  const Case cases[] = {
      {"double quotes", "<Obj id=\"WXFE.A.Hat.Fez-1\"/>", true},
      {"single quotes", "<Obj id='WXFE.A.Hat.Fez-1'/>", true},
      {"blanks around =", "<Obj\r\n\tid \t=\n 'WXFE.A.Hat.Fez-1'/>", true},
      {"after another attribute", "<Obj a=\"1\" id=\"WXFE.A.Hat.Fez-1\"/>", true},
      {"a character reference", "<Obj id=\"WXFE.A.Hat.Fez&#45;1\"/>", true},
      {"an entity reference", "<Obj id=\"WXFE.A.Hat.Fez-1&amp;\"/>", false},
      {"in a comment", "<!-- <Obj id=\"WXFE.A.Hat.Fez-1\"/> -->", false},
      {"in text", "<Obj>id=\"WXFE.A.Hat.Fez-1\"</Obj>", false},
      {"another attribute's name ends in id", "<Obj xid=\"WXFE.A.Hat.Fez-1\"/>", false},
      {"the element's second id", "<Obj id=\"x\" id=\"WXFE.A.Hat.Fez-1\"/>", false},
  };
  for (const Case& c : cases) {
    // Each element stands after a bank in an otherwise minimal table, so only the element itself
    // can match.
    AttachmentTable table =
        load("<xomArchive><xomObjects><XDataBank id=\"Bank\"/>" + c.element + "</xomObjects></xomArchive>");
    EXPECT_EQ(table.existingIds({"FETXT.Hat.Fez", "WXFE.A.Hat.Fez-1"}),
              c.found ? std::vector<std::string>{"WXFE.A.Hat.Fez-1"} : std::vector<std::string>{})
        << c.what;
  }
}

// A large table is parsed in two parts side by side, cut between two
// children of the object list. What it finds and saves is what one parse of
// the whole finds and saves; a table that does not cut there cleanly is
// parsed whole, and a broken one is refused in the same words.
TEST(AttachmentTable, ATableParsedInTwoPartsIsTheTableParsedWhole) {
  // top holds a bank with one reference and two objects, one with the Army string id; bottom
  // closes the list and the archive.
  const std::string top =
      "<xomArchive>\n  <xomObjects>\n    <XDataBank id=\"Bank\">\n      <R href=\"a\"/>\n"
      "    </XDataBank>\n    <O id=\"FETXT.Hat.Army\"/>\n    <O id=\"x\"/>\n";
  const std::string bottom = "  </xomObjects>\n</xomArchive>\n";
  struct Case {
    const char* what;
    std::string content;
    bool cut;  // parsed in two parts
  };
  // Padding that puts the middle of each table, after which the cut is
  // looked for, before the line that looks like a child of the object list.
  const std::string pad = "<!-- " + std::string(400, '.') + " -->\n";
  // Cases marked false put the cut where it isn't cleanly between two children: inside an open
  // element, a comment or an attribute value, in an archive nested in another element, or after a
  // zero byte that ends the parser's text. The two true layouts show that different indentation,
  // or a second object list, still allow the cut.
  std::vector<Case> cases = {
      {"the game's layout", kBackup, true},
      {"the demo game's table", demo::attachmentTable(200'000), true},
      {"an element open across the cut",
       top + "    <O>\n" + pad + "    <P id=\"WXFE.A.Hat.Pilot\"/>\n    </O>\n" + bottom, false},
      {"the cut in a comment",
       top + "<!-- " + std::string(400, '.') + "\n    <P id=\"WXFE.A.Hat.Pilot\"/>\n-->\n" + bottom, false},
      {"the cut in an attribute value", top + "    <P v=\"" + pad + "\n    <Q/>\"/>\n" + bottom, false},
      {"the archive inside another element",
       "<Game>\n" + top + pad + "    <P id=\"WXFE.A.Hat.Pilot\"/>\n" + bottom + "</Game>\n", false},
      {"the last object indented otherwise", top + pad + "    <P/>\n\t<Last id=\"y\"/>\n" + bottom, true},
      {"a zero byte before the cut (the parser's end of text)",
       top + bottom + std::string(1, '\0') + pad + top + "    <P id=\"WXFE.A.Hat.Pilot\"/>\n" + bottom, false},
      {"a mark of its own before a zero byte, where the first part's parse ends",
       top + bottom + "<cut/>" + std::string(1, '\0') + pad + top + "    <P id=\"WXFE.A.Hat.Pilot\"/>\n" + bottom,
       false},
      {"the cut in a second object list",
       top + "  </xomObjects>\n  <xomObjects>\n" + pad + "    <P id=\"WXFE.A.Hat.Pilot\"/>\n" + bottom, true},
  };
  // Broken tables are added too: both loads must refuse them in the same words.
  for (const test::BrokenTable& broken : test::brokenTables()) cases.push_back({broken.what, broken.content, false});
  const std::vector<std::string> ids = {"Bank", "FETXT.Hat.Army", "WXFE.A.Hat.Pilot", "WXFE.A.Hat.Sheep"};
  for (const Case& c : cases) {
    // With 0 a two-part parse is attempted on every case; with npos never, as the test expects
    // parsedInTwoParts false for every whole load.
    auto parts = AttachmentTable::load(c.content, "WormAttachmentsBACKUP.xml", 0);
    auto whole = AttachmentTable::load(c.content, "WormAttachmentsBACKUP.xml", std::string::npos);
    ASSERT_EQ(parts.ok(), whole.ok()) << c.what << ": " << parts.message() << " / " << whole.message();
    if (!whole) {
      EXPECT_EQ(parts.message(), whole.message()) << c.what;
      continue;
    }
    EXPECT_EQ(parts->parsedInTwoParts(), c.cut) << c.what;
    EXPECT_FALSE(whole->parsedInTwoParts()) << c.what;
    // Both results must agree on ids, on the attachments as id=mesh pairs, and on the exact saved
    // text after the same hat is added.
    EXPECT_EQ(parts->existingIds(ids), whole->existingIds(ids)) << c.what;
    const auto attachments = [](const AttachmentTable& t) {
      std::vector<std::string> found;
      for (const auto& a : t.attachments()) found.push_back(a.id + "=" + a.meshId);
      return found;
    };
    EXPECT_EQ(attachments(*parts), attachments(*whole)) << c.what;
    addHat(*parts, "Pilot", 0);
    addHat(*whole, "Pilot", 0);
    EXPECT_EQ(parts->saved(), whole->saved()) << c.what;
  }
}

TEST(AttachmentTable, DeepNestingIsNoProblem) {
  // Loading, looking up an id and saving must all complete on test::deepTable's output; the id x
  // is expected absent.
  AttachmentTable table = load(test::deepTable(20000, true));
  EXPECT_TRUE(table.existingIds({"x"}).empty());
  addHat(table, "Pilot", 0);
  EXPECT_NE(table.saved().find("<StringResources href=\"FETXT.Hat.Pilot\"/>"), std::string::npos);
}

}  // namespace
}  // namespace brimwell

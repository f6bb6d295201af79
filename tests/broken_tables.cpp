/*
 * Builds the shared list of attachment tables that must be refused, each paired with words its
 * refusal has to contain, plus a helper for deeply nested markup. The list is built once, on first
 * call, and keeps being returned by reference. It is built from the demo game's good table, so the
 * truncated case cuts a real table and the binary cases put junk in front of one.
 */
#include "tests/broken_tables.h"

#include "tools/demo_game.h"

namespace brimwell::test {

// Opens the archive and the object list with a data bank first, so only the depth differs from an
// acceptable table. With closed false the string stops after the last opening tag. For levels 2,
// closed, the nesting reads <a><a></a></a> before the closing tags of the object list and archive.
std::string deepTable(int levels, bool closed) {
  std::string deep = "<xomArchive><xomObjects><XDataBank/>";
  for (int i = 0; i < levels; ++i) deep += "<a>";
  if (!closed) return deep;
  for (int i = 0; i < levels; ++i) deep += "</a>";
  return deep + "</xomObjects></xomArchive>";
}

const std::vector<BrokenTable>& brokenTables() {
  // The lambda runs once, when this function-local static is first initialised, so every caller
  // shares one vector and the demo table is built only once.
  static const std::vector<BrokenTable> kTables = [] {
    const std::string good = demo::attachmentTable();
    // The byte cases give std::string an explicit length because they hold NUL bytes, where the
    // literal-only constructor would stop.
    return std::vector<BrokenTable>{
        {"not XML", "Worms 4 Mayhem", "not a readable XML file"},
        {"empty", "", "not a readable XML file"},
        {"truncated", good.substr(0, good.size() / 3), "not a readable XML file"},
        {"unclosed deep nesting", deepTable(100000, false), "not a readable XML file"},
        {"UTF-16", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12), "UTF-16"},
        {"UTF-16 without a byte order mark", std::string("<\0?\0x\0m\0l\0", 10), "UTF-16"},
        {"UTF-16, big-endian", std::string("\0<\0?\0x\0m\0l", 10), "UTF-16"},
        {"UTF-32, big-endian", std::string("\0\0\0<\0\0\0?", 8), "UTF-16 or UTF-32"},
        {"binary junk", std::string("\x00\x01\x02\xFF\xFE\x80", 6) + good, "is not a text file"},
        {"a NUL byte second", std::string("P\0K\x03\x04", 5) + good, "is not a text file"},
        {"no object list", "<?xml version=\"1.0\"?><xomArchive><Objects/></xomArchive>",
         "does not look like the game's attachment table: it has no <xomArchive>/<xomObjects>"},
        {"object list without a data bank", "<xomArchive><xomObjects/></xomArchive>", "no <XDataBank>"},
        {"data bank outside an object list", "<xomArchive><Other><XDataBank/></Other></xomArchive>",
         "no <xomArchive>/<xomObjects>"},
        {"object list outside an archive", "<xomObjects><XDataBank/></xomObjects>", "no <xomArchive>/<xomObjects>"},
    };
  }();
  return kTables;
}

}  // namespace brimwell::test

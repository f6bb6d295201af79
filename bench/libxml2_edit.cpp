// brimwell-bench-libxml2: the same edit as Brimwell's install run, written
// with libxml2: parse the table, find the two insertion points with XPath,
// append the 17 hats' entries (indented like their neighbours), save.
//
//   brimwell-bench-libxml2 FILE OUT RUNS    median of RUNS edits, peak memory
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/hat_entries.h"
#include "bench/bench_support.h"
#include "game/hat_slot.h"

using namespace brimwell;

namespace {

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "brimwell-bench-libxml2: %s\n", why.c_str());
  std::exit(1);
}

// Reinterprets the string's bytes as libxml2 characters without copying, so the pointer is only
// valid while s lives.
const xmlChar* x(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Adds a whitespace text node holding a CRLF line break plus the indent, so each appended element
// starts on its own line as its neighbours do.
void addIndent(xmlNodePtr parent, const std::string& indent) { xmlAddChild(parent, xmlNewText(x("\r\n" + indent))); }

// Recurses with two more spaces per level. An element with children gets a closing indent so its
// end tag lines up with its start tag; with six spaces the children sit at eight.
void append(xmlNodePtr parent, const XmlElement& e, const std::string& indent) {
  addIndent(parent, indent);
  xmlNodePtr node = xmlNewChild(parent, nullptr, x(e.name), nullptr);
  for (const auto& [name, value] : e.attributes) xmlNewProp(node, x(name), x(value));
  if (!e.text.empty()) xmlAddChild(node, xmlNewText(x(e.text)));
  for (const XmlElement& child : e.children) append(node, child, indent + "  ");
  if (!e.children.empty()) addIndent(node, indent);
}

// Dies when the query matches nothing. The node belongs to the document, so freeing the XPath
// result leaves it valid.
xmlNodePtr first(xmlXPathContextPtr context, const char* query) {
  xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(query), context);
  if (!found || !found->nodesetval || found->nodesetval->nodeNr == 0) die(std::string("no ") + query);
  xmlNodePtr node = found->nodesetval->nodeTab[0];
  xmlXPathFreeObject(found);
  return node;
}

void edit(const char* in, const char* out) {
  // XML_PARSE_HUGE lifts libxml2's default size limits so very large tables parse.
  xmlDocPtr doc = xmlReadFile(in, nullptr, XML_PARSE_HUGE);
  if (!doc) die(std::string("can't parse ") + in);
  xmlXPathContextPtr context = xmlXPathNewContext(doc);
  xmlNodePtr bank = first(context, "//xomArchive/xomObjects/XDataBank");
  xmlNodePtr objects = first(context, "//xomArchive/xomObjects");
  xmlXPathFreeContext(context);
  const std::vector<std::string> names = bench::hatNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    HatEntries entries = hatEntries(names[i], *slotForPosition(static_cast<int>(i)));
    // Data bank entries go six spaces deep and object list entries four, matching the two
    // insertion points' depths.
    for (const XmlElement& e : entries.dataBank) append(bank, e, "      ");
    for (const XmlElement& e : entries.objectList) append(objects, e, "    ");
  }
  if (xmlSaveFile(out, doc) < 0) die(std::string("can't save ") + out);
  xmlFreeDoc(doc);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: brimwell-bench-libxml2 FILE OUT RUNS\n");
    return 2;
  }
  xmlInitParser();
  const std::string size = bench::sizeLabel(argv[1]);

  std::vector<double> times;
  for (int r = 0; r < std::atoi(argv[3]); ++r) {
    const double t = bench::nowMs();
    edit(argv[1], argv[2]);
    times.push_back(bench::nowMs() - t);
    // Peak memory is reported after the first edit, since later runs reuse the same process and
    // the peak can only grow.
    if (r == 0) bench::report("libxml2.edit_peak_bytes", size, static_cast<double>(bench::peakMemory()));
  }
  bench::report("libxml2.edit_ms", size, bench::median(times));
  xmlCleanupParser();
  return 0;
}

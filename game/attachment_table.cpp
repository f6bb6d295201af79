// Loading the backup with pugixml, finding the data bank and the objects with
// the game's own queries, and splicing the new entries into the backup's bytes
// with the neighbours' indentation and quoting.
#include "game/attachment_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <unordered_set>

#include "fileio/ascii_text.h"
#include "fileio/large_memory.h"
#include "pugixml.hpp"

namespace brimwell {

// One parsed document: the whole table, or one of its two parts.
struct AttachmentTable::Part {
  pugi::xml_document document;
  std::size_t start = 0;     // where the part's bytes begin in the table (after any byte order mark)
  std::size_t standIns = 0;  // bytes of stand-in markup the parser read before them
};

// Where new children of one element go, and how they are laid out.
struct AttachmentTable::InsertionPoint {
  std::size_t offset = 0;   // position in the loaded bytes
  std::size_t removed = 0;  // bytes replaced there (the "/>" of an empty element)
  std::string opening;      // written before the first new child
  std::string closing;      // written after the last new child
  std::string lineEnd;      // "\r\n", "\n", or "" for a table on one line
  std::string childIndent;  // indentation of each new child
  std::string step;         // one level of indentation, for fields
  std::string added;        // the new children, serialised
};

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// XML in UTF-16 or UTF-32 starts with a byte order mark, or else with "<" or
// a blank written in one of them (a NUL byte beside it).
bool looksUtf16Or32(std::string_view content) {
  auto starts = [&](std::string_view prefix) { return content.substr(0, prefix.size()) == prefix; };
  using namespace std::string_view_literals;
  if (starts("\xFE\xFF"sv) || starts("\xFF\xFE"sv) || starts("\0\0\xFE\xFF"sv)) return true;
  auto markup = [](char c) { return c == '<' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  const std::string_view c = content.substr(0, 4);
  if (c.size() >= 2 && markup(c[0]) && c[1] == '\0') return true;        // UTF-16 or UTF-32, little-endian
  if (c.size() >= 2 && c[0] == '\0' && markup(c[1])) return true;        // UTF-16, big-endian
  return c.size() == 4 && c.substr(0, 3) == "\0\0\0"sv && markup(c[3]);  // UTF-32, big-endian
}

// The encoding the table declares decides how non-ASCII text is written.
// Tables in UTF-16 or UTF-32 are refused: the splice works on 8-bit text.
Result<Charset> detectCharset(std::string_view content, std::size_t bom, const std::string& name) {
  if (looksUtf16Or32(content)) return Status::failure(name + kWideTableText);
  if (content.substr(0, 4).find('\0') != std::string_view::npos)
    return Status::failure(name +
                           " is not a text file: it starts with binary data, where the game's table is "
                           "XML text.");
  std::string_view text = content.substr(bom);
  if (text.substr(0, 5) != "<?xml") return Charset::Utf8;
  std::string_view declaration = text.substr(0, text.find("?>"));
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return Charset::Utf8;
  std::size_t quote = declaration.find_first_of("\"'", at);
  if (quote == std::string_view::npos) return Charset::Utf8;
  std::size_t end = declaration.find(declaration[quote], quote + 1);
  std::string_view value = declaration.substr(quote + 1, end - quote - 1);
  if (bom == 0 && !equalsIgnoringAsciiCase(value, "utf-8") && !equalsIgnoringAsciiCase(value, "utf8"))
    return Charset::Ascii;
  return Charset::Utf8;
}

// Index of the '>' that ends the tag opened at `lt`, skipping quoted values.
std::size_t endOfTag(std::string_view s, std::size_t lt) {
  for (std::size_t i = lt + 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      i = s.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Index of the "</" that closes the element the scan is `depth` levels
// inside of at `pos`, a position between two pieces of markup.
std::size_t closingTag(std::string_view s, std::size_t pos, int depth) {
  auto skipPast = [&](std::size_t from, std::string_view end) {
    std::size_t at = s.find(end, from);
    return at == std::string_view::npos ? at : at + end.size();
  };
  while ((pos = s.find('<', pos)) != std::string_view::npos) {
    std::string_view rest = s.substr(pos);
    if (rest.substr(0, 4) == "<!--") {
      pos = skipPast(pos + 4, "-->");
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      pos = skipPast(pos + 9, "]]>");
    } else if (rest.substr(0, 2) == "<?") {
      pos = skipPast(pos + 2, "?>");
    } else if (rest.substr(0, 2) == "</") {
      if (--depth == 0) return pos;
      pos = skipPast(pos, ">");
    } else {
      std::size_t end = endOfTag(s, pos);
      if (end == std::string_view::npos) return end;
      if (s[end - 1] != '/') ++depth;
      pos = end + 1;
    }
    if (pos == std::string_view::npos) return pos;
  }
  return std::string_view::npos;
}

// The spaces and tabs before `lt`, if they start a line; "" otherwise.
// Sets `lineEnd` to the line end found before them ("" if none).
std::string indentBefore(std::string_view s, std::size_t lt, std::string& lineEnd) {
  std::size_t i = lt;
  while (i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')) --i;
  if (i == 0 || s[i - 1] != '\n') {
    lineEnd.clear();
    return {};
  }
  lineEnd = (i >= 2 && s[i - 2] == '\r') ? "\r\n" : "\n";
  return std::string(s.substr(i, lt - i));
}

// Where the start tag of a node of either part begins in the table's bytes.
using TagStart = std::function<std::size_t(const pugi::xml_node&)>;

pugi::xml_node lastElementChild(const pugi::xml_node& element) {
  pugi::xml_node n = element.last_child();
  while (n && n.type() != pugi::node_element) n = n.previous_sibling();
  return n;
}

// `continued` is the element's stand-in in the second part of a cut table
// (its later children), or null.
Result<AttachmentTable::InsertionPoint> locate(std::string_view s, const pugi::xml_node& element,
                                               const pugi::xml_node& continued, const TagStart& tagStart,
                                               const std::string& name) {
  auto broken = [&] {
    return Status::failure(name + " could not be read as an attachment table: the element <" +
                           std::string(element.name()) + "> is not closed.");
  };
  const std::size_t lt = tagStart(element);
  const std::size_t gt = endOfTag(s, lt);
  if (gt == std::string_view::npos) return broken();

  AttachmentTable::InsertionPoint point;
  std::string ownLineEnd;
  const std::string ownIndent = indentBefore(s, lt, ownLineEnd);
  std::string childLineEnd;
  std::string childIndent;

  pugi::xml_node lastElement = continued ? lastElementChild(continued) : pugi::xml_node();
  if (!lastElement) lastElement = lastElementChild(element);
  if (lastElement) childIndent = indentBefore(s, tagStart(lastElement), childLineEnd);

  if (s[gt - 1] == '/') {  // <XDataBank id="…"/>: open it up
    point.offset = gt - 1;
    point.removed = 2;
    point.lineEnd = ownLineEnd;
    point.opening = std::string(1, '>');  // (a literal here trips a false -Wrestrict in GCC 12)
    point.closing = ownLineEnd + ownIndent + "</" + element.name() + ">";
  } else {
    // The scan starts at the last child element rather than right after the
    // start tag: everything before it is well-formed content of this element
    // (the parser has checked it), so it cannot hold the closing tag.
    std::size_t close = lastElement ? closingTag(s, tagStart(lastElement), 1) : closingTag(s, gt + 1, 1);
    if (close == std::string_view::npos) return broken();
    std::size_t at = close;
    while (at > gt + 1 && isBlank(s[at - 1])) --at;
    point.offset = at;
    point.lineEnd = lastElement ? childLineEnd : ownLineEnd;
    // Nothing but the closing tag on the element's line: keep it on a line of its own.
    if (at == close && !point.lineEnd.empty()) point.closing = point.lineEnd + ownIndent;
  }
  if (!lastElement) childIndent = ownIndent;  // the step is added once it is known
  point.childIndent = childIndent;
  if (lastElement && childIndent.size() > ownIndent.size() && childIndent.compare(0, ownIndent.size(), ownIndent) == 0)
    point.step = childIndent.substr(ownIndent.size());
  if (!lastElement) point.step.clear();
  return point;
}

// How new elements are written so that they look like their neighbours.
struct Style {
  Charset charset;
  std::string_view emptyTagEnd;  // "/>" or " />"
  char quote;                    // of attribute values
};

void serialise(const XmlElement& e, const std::string& indent, const std::string& step, const std::string& lineEnd,
               const Style& style, std::string& out) {
  out += '<';
  out += e.name;
  for (const auto& [name, value] : e.attributes) {
    out += ' ';
    out += name;
    out += '=';
    out += style.quote;
    out += escapeAttribute(value, style.charset, style.quote);
    out += style.quote;
  }
  if (e.children.empty() && e.text.empty()) {
    out += style.emptyTagEnd;
    return;
  }
  out += '>';
  out += escapeText(e.text, style.charset);
  if (!e.children.empty()) {
    for (const XmlElement& child : e.children) {
      out += lineEnd;
      if (!lineEnd.empty()) out += indent + step;
      serialise(child, indent + step, step, lineEnd, style, out);
    }
    out += lineEnd;
    if (!lineEnd.empty()) out += indent;
  }
  out += "</";
  out += e.name;
  out += '>';
}

// The quote character of the first attribute in the data bank (that of its
// entries, else its own), so that new entries are quoted like the existing ones;
// '"' when there is none.
char attributeQuote(std::string_view s, const pugi::xml_node& bank, const TagStart& tagStart) {
  auto hasAttribute = [](const pugi::xml_node& n) { return n.type() == pugi::node_element && n.first_attribute(); };
  pugi::xml_node first = bank.find_node(hasAttribute);
  if (!first && hasAttribute(bank)) first = bank;
  if (!first) return '"';
  // Names hold no quotes, so the first one in the start tag opens its first value.
  std::size_t quote = s.find_first_of("\"'", tagStart(first));
  return quote == std::string_view::npos ? '"' : s[quote];
}

bool isElement(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

// Whether one of the eight bytes at `p` is `c` (a zero byte of the word
// xor eight `c`s, found without a branch per byte).
bool holdsByte(const char* p, char c) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
  return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// Whether the text may give some element an id from `wanted`. The parser
// takes an attribute only as a blank, its name, blanks, "=", blanks and its
// value in quotes, and the value is the text between the quotes unless it
// holds a reference ("&#45;"): so every "id" after a blank is looked at, a
// value with a reference counts as a maybe, and so does text that only
// looks like an attribute (in a comment, say). A maybe is settled by the
// tree. Looks at the "id"s whose "d" lies in [from, to), so that two
// threads can share the text.
bool textMayHoldId(std::string_view s, const std::unordered_set<std::string_view>& wanted, std::size_t shortest,
                   std::size_t longest, std::size_t from, std::size_t to) {
  // Eight bytes at a time to the next "d", which tables write seldom but in
  // "id": find() would call the C library for every one, and the Windows
  // build's (Wine's msvcrt) looks at a byte at a time.
  const std::size_t size = s.size();
  for (std::size_t d = std::max<std::size_t>(from, 2); d < to; ++d) {
    while (d + 8 <= to && !holdsByte(s.data() + d, 'd')) d += 8;
    if (d >= to) break;
    if (s[d] != 'd' || s[d - 1] != 'i' || !isBlank(s[d - 2])) continue;
    std::size_t at = d + 1;
    while (at < size && isBlank(s[at])) ++at;
    if (at >= size || s[at] != '=') continue;
    ++at;
    while (at < size && isBlank(s[at])) ++at;
    if (at >= size || (s[at] != '"' && s[at] != '\'')) continue;
    const char quote = s[at];
    std::size_t close = at + 1;
    for (; close < size && s[close] != quote; ++close)
      if (s[close] == '&') return true;
    if (close >= size) return true;
    const std::string_view value = s.substr(at + 1, close - at - 1);
    if (value.size() >= shortest && value.size() <= longest && wanted.count(value)) return true;
  }
  return false;
}

// Runs `second` on a thread of its own beside `first`, or after it where no
// thread can be had.
void sideBySide(const std::function<void()>& first, const std::function<void()>& second) {
  std::thread other;
  try {
    other = std::thread(second);
  } catch (...) {
    first();
    second();
    return;
  }
  first();
  other.join();
}

// The next node in document order after `node` (its subtree included).
pugi::xml_node nextInDocumentOrder(pugi::xml_node node) {
  if (node.first_child()) return node.first_child();
  while (node && !node.next_sibling()) node = node.parent();
  return node ? node.next_sibling() : pugi::xml_node();
}

// What select_node(kObjectListQuery) and select_node(kDataBankQuery) return:
// the first <xomObjects> child of an <xomArchive>, and the first <XDataBank>
// child of such an <xomObjects>, in document order. Found by walking the
// tree in document order and stopping at the first match, where the XPath
// evaluation collects every match in the whole (large) table first.
pugi::xml_node firstObjectList(const pugi::xml_document& document) {
  for (pugi::xml_node n = document.first_child(); n; n = nextInDocumentOrder(n))
    if (isElement(n, "xomObjects") && isElement(n.parent(), "xomArchive")) return n;
  return {};
}

pugi::xml_node firstDataBank(const pugi::xml_document& document) {
  for (pugi::xml_node n = document.first_child(); n; n = nextInDocumentOrder(n))
    if (isElement(n, "XDataBank") && isElement(n.parent(), "xomObjects") &&
        isElement(n.parent().parent(), "xomArchive"))
      return n;
  return {};
}

// Where a large table is cut in two for two parsers. The first part ends
// with these end tags (and an element that shows the parser got there: it
// takes a zero byte for the end of the text) and the second starts with
// these start tags, so that each is a document of its own; the first part's
// parse proves that the cut lies right inside <xomArchive><xomObjects> and
// nowhere else.
constexpr std::string_view kFirstPartEnd = "</xomObjects></xomArchive><cut/>";
constexpr std::string_view kFirstPartMark = "<cut/>";
constexpr std::string_view kSecondPartStart = "<xomArchive><xomObjects>";

// A cut near the middle of the table: the start of a line that opens an
// element, indented like the data bank's start tag (so, in a table laid out
// like the game's, a child of the object list). npos where there is none.
std::size_t cutNearMiddle(std::string_view body) {
  const std::size_t bank = body.find("<XDataBank");
  if (bank == std::string_view::npos) return bank;
  std::string lineEnd;
  const std::string line = "\n" + indentBefore(body, bank, lineEnd) + "<";
  if (lineEnd.empty()) return std::string_view::npos;
  for (std::size_t at = body.find(line, std::max(bank, body.size() / 2)); at != std::string_view::npos;
       at = body.find(line, at + 1)) {
    const std::size_t lt = at + line.size() - 1;
    if (lt + 1 < body.size() && std::string_view("/!?").find(body[lt + 1]) == std::string_view::npos &&
        !isBlank(body[lt + 1]))
      return lt;
  }
  return std::string_view::npos;
}

// Parses `before` + `bytes` + `after` into the part, on a block of its own
// that asks for large pages before it is filled (ended by a zero byte the
// parser counts in, as pugixml would make it).
pugi::xml_parse_result parsePart(AttachmentTable::Part& part, std::string_view before, std::string_view bytes,
                                 std::string_view after) {
  const unsigned options = pugi::parse_minimal | pugi::parse_escapes | pugi::parse_embed_pcdata;
  const std::size_t size = before.size() + bytes.size() + after.size();
  char* copy = static_cast<char*>(pugi::get_memory_allocation_function()(size + 1));
  if (!copy) {
    if (!before.empty() || !after.empty()) {  // a part: the table is parsed whole instead
      pugi::xml_parse_result failed;
      failed.status = pugi::status_out_of_memory;
      return failed;
    }
    // pugixml's own attempt says so in its words
    return part.document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
  }
  preferLargePages(copy, size + 1);
  std::memcpy(copy, before.data(), before.size());
  std::memcpy(copy + before.size(), bytes.data(), bytes.size());
  std::memcpy(copy + before.size() + bytes.size(), after.data(), after.size());
  copy[size] = '\0';
  return part.document.load_buffer_inplace_own(copy, size + 1, options, pugi::encoding_utf8);
}

// The object list the cut lies in, or null where it lies elsewhere: the
// first part's document, `bytes` long before its end tags, must end in the
// <xomArchive><xomObjects> those closed, at the top, and then in its own
// mark. The parser matched each end tag to its start tag and refuses a
// document with an element left open, so then the cut lay right inside them.
pugi::xml_node cutObjectList(const pugi::xml_document& first, std::size_t bytes) {
  const pugi::xml_node mark = first.last_child();
  const std::size_t markAt = bytes + kFirstPartEnd.size() - kFirstPartMark.size();
  if (!isElement(mark, "cut") || mark.offset_debug() != static_cast<std::ptrdiff_t>(markAt + 1)) return {};
  const pugi::xml_node archive = mark.previous_sibling();
  if (!isElement(archive, "xomArchive") || !isElement(archive.last_child(), "xomObjects")) return {};
  return archive.last_child();
}

}  // namespace

AttachmentTable::AttachmentTable() = default;
AttachmentTable::AttachmentTable(AttachmentTable&&) noexcept = default;
AttachmentTable& AttachmentTable::operator=(AttachmentTable&&) noexcept = default;
AttachmentTable::~AttachmentTable() = default;

Result<AttachmentTable> AttachmentTable::load(std::string content, const std::string& sourceName,
                                              std::size_t parallelAbove) {
  AttachmentTable table;
  table.parallelAbove_ = parallelAbove;
  table.content_ = std::move(content);
  std::string_view s = table.content_;
  const std::size_t bom = s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  auto charset = detectCharset(s, bom, sourceName);
  if (!charset) return charset.status();
  table.charset_ = *charset;

  // The parser takes apart a copy of the bytes (the saved table is spliced
  // from the untouched ones). A large table is parsed in two parts at once.
  const std::string_view body = s.substr(bom);
  pugi::xml_node cutObjects;  // the object list the cut lies in, in the first part
  if (body.size() >= parallelAbove) {
    if (const std::size_t cut = cutNearMiddle(body); cut != std::string_view::npos) {
      auto first = std::make_unique<Part>();
      auto second = std::make_unique<Part>();
      second->start = cut;
      second->standIns = kSecondPartStart.size();
      pugi::xml_parse_result firstParsed, secondParsed;
      sideBySide([&] { firstParsed = parsePart(*first, "", body.substr(0, cut), kFirstPartEnd); },
                 [&] { secondParsed = parsePart(*second, kSecondPartStart, body.substr(cut), ""); });
      if (firstParsed && secondParsed) cutObjects = cutObjectList(first->document, cut);
      if (cutObjects) {
        table.parts_.push_back(std::move(first));
        table.parts_.push_back(std::move(second));
      }
    }
  }
  if (table.parts_.empty()) {  // small, not cut, or not cleanly: whole, and any fault is reported as found there
    auto whole = std::make_unique<Part>();
    pugi::xml_parse_result parsed = parsePart(*whole, "", body, "");
    if (!parsed)
      return Status::failure(sourceName + " is not a readable XML file (" + parsed.description() + " at byte " +
                             std::to_string(parsed.offset + static_cast<long>(bom)) + ").");
    table.parts_.push_back(std::move(whole));
  }

  TagStart tagStart = [&table, bom](const pugi::xml_node& n) { return bom + table.tagStartInBody(n); };
  pugi::xml_node objects, bank;
  for (const auto& part : table.parts_) {
    if (!objects) objects = firstObjectList(part->document);
    if (!bank) bank = firstDataBank(part->document);
  }
  if (!objects || !bank)
    return Status::failure(sourceName + " does not look like the game's attachment table: it has no " +
                           (objects ? "<XDataBank> in <xomArchive>/<xomObjects>" : "<xomArchive>/<xomObjects>") + ".");

  auto bankPoint = locate(s, bank, pugi::xml_node(), tagStart, sourceName);
  if (!bankPoint) return bankPoint.status();
  // Where the cut lies in this object list, its later children are in the
  // second part, under the stand-in <xomObjects>.
  const pugi::xml_node continued =
      objects == cutObjects ? table.parts_[1]->document.first_child().first_child() : pugi::xml_node();
  auto objectPoint = locate(s, objects, continued, tagStart, sourceName);
  if (!objectPoint) return objectPoint.status();

  // Fill in what one insertion point can learn from the other.
  std::string step = !objectPoint->step.empty() ? objectPoint->step
                     : !bankPoint->step.empty() ? bankPoint->step
                                                : std::string("  ");
  for (InsertionPoint* p : {&*bankPoint, &*objectPoint}) {
    if (p->step.empty()) {
      p->step = step;
      if (!p->lineEnd.empty()) p->childIndent += step;
    }
  }
  table.quote_ = attributeQuote(s, bank, tagStart);
  table.dataBank_ = std::make_unique<InsertionPoint>(std::move(*bankPoint));
  table.objectList_ = std::make_unique<InsertionPoint>(std::move(*objectPoint));

  std::size_t selfClosing = s.find("/>");
  if (selfClosing != std::string_view::npos && selfClosing > 0 && s[selfClosing - 1] == ' ') table.emptyTagEnd_ = " />";
  return table;
}

void AttachmentTable::append(InsertionPoint& point, const XmlElement& entry) {
  point.added += point.lineEnd;
  if (!point.lineEnd.empty()) point.added += point.childIndent;
  serialise(entry, point.childIndent, point.step, point.lineEnd, Style{charset_, emptyTagEnd_, quote_}, point.added);
}

void AttachmentTable::appendToDataBank(const XmlElement& entry) { append(*dataBank_, entry); }
void AttachmentTable::appendToObjectList(const XmlElement& entry) { append(*objectList_, entry); }

std::vector<AttachmentTable::Attachment> AttachmentTable::attachments() const {
  std::vector<Attachment> found;
  for (const auto& part : parts_)
    for (pugi::xml_node n = part->document.first_child(); n; n = nextInDocumentOrder(n)) {
      if (!isElement(n, "WXFE_WormAttachments")) continue;
      std::string_view mesh = n.child("MeshID").text().get();
      while (!mesh.empty() && isBlank(mesh.front())) mesh.remove_prefix(1);
      while (!mesh.empty() && isBlank(mesh.back())) mesh.remove_suffix(1);
      found.push_back({n.attribute("id").value(), std::string(mesh)});
    }
  return found;
}

std::vector<std::string> AttachmentTable::existingIds(const std::vector<std::string>& ids) const {
  std::set<std::string_view> wanted(ids.begin(), ids.end());
  std::set<std::string> found;
  std::size_t shortest = std::string_view::npos, longest = 0;
  for (std::string_view id : wanted) {
    shortest = std::min(shortest, id.size());
    longest = std::max(longest, id.size());
  }
  // The new ids are mostly not there, and a look through the text costs a
  // fraction of a walk through the whole tree of a large table. A large
  // table's text is looked through in two halves at once.
  const std::unordered_set<std::string_view> lookedFor(wanted.begin(), wanted.end());
  const std::size_t size = content_.size();
  bool mayHold = false;
  if (size >= parallelAbove_) {
    bool firstHalf = false, secondHalf = false;
    sideBySide([&] { firstHalf = textMayHoldId(content_, lookedFor, shortest, longest, 0, size / 2); },
               [&] { secondHalf = textMayHoldId(content_, lookedFor, shortest, longest, size / 2, size); });
    mayHold = firstHalf || secondHalf;
  } else {
    mayHold = textMayHoldId(content_, lookedFor, shortest, longest, 0, size);
  }
  if (!mayHold) return {};
  for (const auto& part : parts_) {
    // Iterative walk in document order: the table can be deep and large.
    for (pugi::xml_node node = part->document.first_child(); node; node = nextInDocumentOrder(node)) {
      if (node.type() == pugi::node_element) {
        // The element's first "id" attribute, as node.attribute("id") finds it.
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
          const char* name = a.name();
          if (name[0] != 'i' || name[1] != 'd' || name[2] != '\0') continue;
          std::string_view value = a.value();
          if (value.size() >= shortest && value.size() <= longest && wanted.count(value))
            found.insert(std::string(value));
          break;
        }
      }
    }
  }
  std::vector<std::string> result;
  for (const std::string& id : ids)
    if (found.count(id) && std::find(result.begin(), result.end(), id) == result.end()) result.push_back(id);
  return result;
}

std::size_t AttachmentTable::tagStartInBody(const pugi::xml_node& node) const {
  const pugi::xml_node root = node.root();
  for (const auto& part : parts_)
    if (root == part->document) return part->start + static_cast<std::size_t>(node.offset_debug()) - part->standIns - 1;
  return 0;
}

std::vector<std::string_view> AttachmentTable::savedPieces() const {
  std::string_view s = content_;
  std::vector<const InsertionPoint*> points;
  for (const InsertionPoint* p : {dataBank_.get(), objectList_.get()})
    if (!p->added.empty()) points.push_back(p);
  std::sort(points.begin(), points.end(),
            [](const InsertionPoint* a, const InsertionPoint* b) { return a->offset < b->offset; });

  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (const InsertionPoint* p : points) {
    pieces.push_back(s.substr(from, p->offset - from));
    pieces.push_back(p->opening);
    pieces.push_back(p->added);
    pieces.push_back(p->closing);
    from = p->offset + p->removed;
  }
  pieces.push_back(s.substr(from));
  return pieces;
}

std::string AttachmentTable::saved() const {
  std::string out;
  for (std::string_view piece : savedPieces()) out += piece;
  return out;
}

}  // namespace brimwell

// brimwell-bench-msxml: the same edit as Brimwell's install run, written
// with MSXML 3 through COM: the document object is created by its
// programmatic identifier, loads the table, finds the two insertion points
// with selectSingleNode, appends the 17 hats' entries and saves.
//
//   brimwell-bench-msxml FILE OUT RUNS    median of RUNS edits, peak memory
#include <windows.h>
#include <objbase.h>
#include <msxml2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/hat_entries.h"
#include "bench/bench_support.h"
#include "game/hat_slot.h"

using namespace brimwell;

namespace {

// Interface identifiers of MSXML's document and element interfaces.
const IID kDocument2 = {0x2933BF95, 0x7B36, 0x11d2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kElement = {0x2933BF86, 0x7B36, 0x11d2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

[[noreturn]] void die(const std::string& why, HRESULT hr = S_OK) {
  std::fprintf(stderr, "brimwell-bench-msxml: %s (0x%08lx)\n", why.c_str(), static_cast<unsigned long>(hr));
  std::exit(1);
}

void check(HRESULT hr, const char* what) {
  if (FAILED(hr)) die(what, hr);
}

// Owns a BSTR converted from UTF-8. The first conversion call measures the wide length, the string
// is allocated at that length, the second call fills it, and the destructor frees it.
struct Bstr {
  BSTR b;
  explicit Bstr(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), nullptr, 0);
    b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), b, n);
  }
  ~Bstr() { SysFreeString(b); }
};

// Wraps the BSTR without copying it, so the Bstr it came from must outlive every use of the
// returned variant.
VARIANT stringVariant(BSTR b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = b;
  return v;
}

// The node returned through added is an extra reference and is released here; the caller still
// releases its own.
void appendNode(IXMLDOMNode* parent, IXMLDOMNode* child) {
  IXMLDOMNode* added = nullptr;
  check(parent->appendChild(child, &added), "appendChild");
  if (added) added->Release();
}

void addIndent(IXMLDOMDocument2* doc, IXMLDOMNode* parent, const std::string& indent) {
  IXMLDOMText* text = nullptr;
  Bstr b("\r\n" + indent);
  check(doc->createTextNode(b.b, &text), "createTextNode");
  appendNode(parent, text);
  text->Release();
}

// Builds the element fully, children and closing indent included, then attaches it to the parent
// after its leading indent text. With six spaces the children get eight.
void append(IXMLDOMDocument2* doc, IXMLDOMNode* parent, const XmlElement& e, const std::string& indent) {
  addIndent(doc, parent, indent);
  IXMLDOMElement* element = nullptr;
  Bstr name(e.name);
  check(doc->createElement(name.b, &element), "createElement");
  for (const auto& [attribute, value] : e.attributes) {
    Bstr n(attribute), v(value);
    check(element->setAttribute(n.b, stringVariant(v.b)), "setAttribute");
  }
  if (!e.text.empty()) {
    Bstr text(e.text);
    check(element->put_text(text.b), "put_text");
  }
  for (const XmlElement& child : e.children) append(doc, element, child, indent + "  ");
  if (!e.children.empty()) addIndent(doc, element, indent);
  appendNode(parent, element);
  element->Release();
}

// selectSingleNode returns S_FALSE when nothing matches, so anything but S_OK dies; the caller
// must release the returned node.
IXMLDOMNode* first(IXMLDOMDocument2* doc, const char* query) {
  IXMLDOMNode* node = nullptr;
  Bstr q(query);
  HRESULT hr = doc->selectSingleNode(q.b, &node);
  if (hr != S_OK || !node) die(std::string("no ") + query, hr);
  return node;
}

// Each run creates a fresh document object, so no parsed state carries from one edit to the next.
void edit(const CLSID& clsid, const std::string& in, const std::string& out) {
  IXMLDOMDocument2* doc = nullptr;
  check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kDocument2, reinterpret_cast<void**>(&doc)),
        "CoCreateInstance of Msxml2.DOMDocument.3.0");
  // Loads synchronously so the document is ready when load returns. Whitespace is kept so the
  // file's indentation survives, and XPath is set as the selection language so the queries below
  // are read as XPath.
  check(doc->put_async(VARIANT_FALSE), "put_async");
  check(doc->put_preserveWhiteSpace(VARIANT_TRUE), "put_preserveWhiteSpace");
  {
    Bstr language("SelectionLanguage"), xpath("XPath");
    check(doc->setProperty(language.b, stringVariant(xpath.b)), "setProperty SelectionLanguage");
  }
  Bstr inPath(in);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  HRESULT hr = doc->load(stringVariant(inPath.b), &loaded);
  // load can report S_FALSE with loaded false for a parse error, so both are checked.
  if (hr != S_OK || loaded != VARIANT_TRUE) die("load of " + in, hr);
  IXMLDOMNode* bank = first(doc, "//xomArchive/xomObjects/XDataBank");
  IXMLDOMNode* objects = first(doc, "//xomArchive/xomObjects");
  const std::vector<std::string> names = bench::hatNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    HatEntries entries = hatEntries(names[i], *slotForPosition(static_cast<int>(i)));
    for (const XmlElement& e : entries.dataBank) append(doc, bank, e, "      ");
    for (const XmlElement& e : entries.objectList) append(doc, objects, e, "    ");
  }
  // Released before saving, since the nodes stay part of the document without these references.
  bank->Release();
  objects->Release();
  Bstr outPath(out);
  check(doc->save(stringVariant(outPath.b)), "save");
  doc->Release();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: brimwell-bench-msxml FILE OUT RUNS\n");
    return 2;
  }
  // COM must be initialised on this thread before CLSIDFromProgID and CoCreateInstance. The class
  // id is looked up once and reused for every run.
  check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx");
  CLSID clsid;
  check(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid), "CLSIDFromProgID(Msxml2.DOMDocument.3.0)");

  const std::string size = bench::sizeLabel(argv[1]);

  std::vector<double> times;
  for (int r = 0; r < std::atoi(argv[3]); ++r) {
    const double t = bench::nowMs();
    edit(clsid, argv[1], argv[2]);
    times.push_back(bench::nowMs() - t);
    // Peak memory is read after the first edit only.
    if (r == 0) bench::report("msxml3.edit_peak_bytes", size, static_cast<double>(bench::peakMemory()));
  }
  bench::report("msxml3.edit_ms", size, bench::median(times));
  CoUninitialize();
  return 0;
}

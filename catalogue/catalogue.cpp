#include "catalogue/catalogue.h"

#include <algorithm>

#include "catalogue/hat_name.h"

namespace brimwell {
namespace {

// Bytes compare as unsigned, so names with non-ASCII letters sort after the
// ASCII ones in code point order instead of before them.
unsigned char lower(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool hasModelExtension(const std::string& name) {
  static constexpr std::string_view kExt = ".xom";
  if (name.size() < kExt.size()) return false;
  return std::equal(kExt.begin(), kExt.end(), name.end() - static_cast<long>(kExt.size()),
                    [](char a, char b) { return static_cast<unsigned char>(a) == lower(b); });
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
  bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                           [](char x, char y) { return lower(x) < lower(y); });
  bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                              [](char x, char y) { return lower(x) < lower(y); });
  return less || (!greater && a < b);  // stable order for names equal but for case
}

}  // namespace

Result<std::vector<CatalogueEntry>> loadCatalogue(FileSystem& fs, const Locations& where) {
  auto listed = fs.list(where.catalogueDir());
  if (!listed) return listed.status();
  std::vector<std::string> names;
  for (const DirEntry& e : *listed)
    if (e.isFile && hasModelExtension(e.name)) names.push_back(e.name);
  std::sort(names.begin(), names.end(), lessIgnoringCase);

  std::vector<CatalogueEntry> entries;
  entries.reserve(names.size());
  for (std::string& name : names) {
    std::string hat = Extract(name);
    std::string preview = where.cataloguePreview(hat);
    entries.push_back({std::move(name), std::move(hat), std::move(preview)});
  }
  return entries;
}

std::string catalogueSpelling(const std::vector<CatalogueEntry>& catalogue, std::string_view name, SameFileName same) {
  for (const CatalogueEntry& e : catalogue)
    if (e.fileName == name) return e.fileName;
  for (const CatalogueEntry& e : catalogue)
    if (same(e.fileName, name)) return e.fileName;
  // The model is read from the name without its trailing spaces: "Fez.xom "
  // is Fez.xom, and is recorded as such.
  std::string_view trimmed = name.substr(0, name.find_last_not_of(' ') + 1);
  if (!trimmed.empty() && trimmed.size() != name.size()) return catalogueSpelling(catalogue, trimmed, same);
  return std::string(name);
}

}  // namespace brimwell

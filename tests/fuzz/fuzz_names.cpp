// libFuzzer target: the hat-name rule, the selection list, the catalogue's
// order, the log record and the escaping of values, with arbitrary names.
// Input: file names separated by newlines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/install_log.h"
#include "game/xml_text.h"
#include "fileio/paths.h"
#include "catalogue/catalogue.h"
#include "catalogue/hat_name.h"
#include "catalogue/selection_list.h"

using namespace brimwell;

namespace {

// Aborts, which libFuzzer reports as a crash.
void require(bool condition) {
  if (!condition) std::abort();
}

// A catalogue folder that holds exactly the given names.
class ListedFolder final : public FileSystem {
 public:
  // Plays a catalogue folder. Every path is a directory, listing gives the given names in their
  // given order, opening any file fails with the path in the message, and replace and remove
  // succeed without doing anything.
  explicit ListedFolder(std::vector<std::string> names) : names_(std::move(names)) {}
  Result<PathKind> query(const std::string&) override { return PathKind::Directory; }
  Result<bool> isReadOnly(const std::string&) override { return false; }
  Result<std::unique_ptr<OpenFile>> open(const std::string& path, OpenMode) override {
    return Status::failure("no files here: " + path);
  }
  Status replace(const std::string&, const std::string&) override { return Status::success(); }
  void flushFolder(const std::string&) override {}
  Status remove(const std::string&) override { return Status::success(); }
  Result<std::vector<DirEntry>> list(const std::string&) override {
    std::vector<DirEntry> entries;
    for (const std::string& n : names_) entries.push_back({n, true});
    return entries;
  }
  Result<std::string> readLink(const std::string&) override { return std::string(); }
  Result<std::string> identity(const std::string& path) override { return path; }
  Result<std::string> absolutePath(const std::string& path) override { return path; }

 private:
  std::vector<std::string> names_;
};

// Folds only ASCII capitals, so the length and every other byte stay the same, as the checks at
// the end rely on.
std::string lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names;
  // Using <= keeps an empty name after a trailing newline, and empty input yields one empty name.
  // For "a\nb\n" the names are "a", "b" and "".
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    names.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  SelectionList selection;
  for (const std::string& name : names) {
    // The hat name keeps neither a backslash nor a dot, and it is always a piece of the name it
    // came from.
    std::string hat = Extract(name);
    require(hat.find('\\') == std::string::npos && hat.find('.') == std::string::npos);
    require(name.find(hat) != std::string::npos);

    // Whatever the hat, a log record ends with CR LF.
    std::string record = formatLogRecord(hat, {"d", "t"});
    require(record.size() >= 4 && record.compare(record.size() - 2, 2, "\r\n") == 0);

    // Escaped values never contain a raw '<' or '"', and in ASCII form every byte is below 0x80.
    for (Charset charset : {Charset::Utf8, Charset::Ascii}) {
      std::string attribute = escapeAttribute(name, charset);
      require(attribute.find('<') == std::string::npos && attribute.find('"') == std::string::npos);
      if (charset == Charset::Ascii)
        require(std::none_of(attribute.begin(), attribute.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    }
    std::string trimmed = trimSpaces(name);
    require(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
    require(backupPathFor(name).find("BACKUP") != std::string::npos);

    // Duplicates and overflow may be refused, but the list never passes 17 entries, and an entry
    // that is added goes to the end.
    AddOutcome added = selection.add(name);
    require(selection.size() <= 17);
    if (added == AddOutcome::Added) require(selection.entries().back() == name);
  }

  ListedFolder folder(names);
  // The same names, now as a folder's contents, must always load.
  auto catalogue = loadCatalogue(folder, Locations{"app", ""});
  require(bool(catalogue));
  // Sorted by case-folded file name; equal neighbours are allowed.
  for (std::size_t i = 1; i < catalogue->size(); ++i)
    require(lowered((*catalogue)[i - 1].fileName) <= lowered((*catalogue)[i].fileName));
  for (const CatalogueEntry& e : *catalogue) {
    // Only .xom files, in any case, become entries, each with a .jpg preview path.
    require(lowered(e.fileName).size() >= 4 && lowered(e.fileName).compare(e.fileName.size() - 4, 4, ".xom") == 0);
    require(e.previewPath.size() >= 4 && e.previewPath.compare(e.previewPath.size() - 4, 4, ".jpg") == 0);
  }
  return 0;
}

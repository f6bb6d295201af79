// Reading and writing BrimwellInstalledHats.txt and matching its entries with
// the catalogue and the live table.
#include "catalogue/installed_set.h"

#include <algorithm>

#include "game/attachment_table.h"
#include "game/table_hats.h"
#include "fileio/file_ops.h"
#include "catalogue/hat_name.h"

namespace brimwell {
namespace {

// Written as the first line of every record; it begins with '#', so parseInstalledSet skips it
// when the record is read back.
constexpr std::string_view kHeader =
    "# The hats Brimwell installed in this game, slot 1 first. Brimwell rewrites this file.";

// Bytes below 0x20 and DEL count, tabs included; bytes from 0x80 up pass, so UTF-8 names are not
// dropped here.
bool hasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Each line ends in CRLF; the parser strips the CR, so entries the parser accepts read back
// unchanged and in the same order.
std::string installedSetText(const std::vector<std::string>& entries) {
  std::string text(kHeader);
  text += "\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

// Splits on LF and strips one trailing CR, so LF and CRLF files read alike; a final newline adds
// no empty last line, since start then equals the size.
ParsedInstalledSet parseInstalledSet(std::string_view text) {
  ParsedInstalledSet parsed;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    // The first check that applies names the reason, so a repeated name is reported as recorded
    // twice, not as beyond the slots; the repeat test is an exact, case-sensitive comparison, and
    // once kSlotCount entries are kept every later new name is dropped.
    if (hasControlCharacter(line)) {
      parsed.dropped.push_back("a line with control characters");
    } else if (line.find_first_of("\\/") != std::string_view::npos) {
      parsed.dropped.push_back(quoted(line) + ", which is not a plain file name");
    } else if (std::find(parsed.entries.begin(), parsed.entries.end(), line) != parsed.entries.end()) {
      parsed.dropped.push_back(quoted(line) + ", recorded twice");
    } else if (parsed.entries.size() >= static_cast<std::size_t>(kSlotCount)) {
      parsed.dropped.push_back(quoted(line) + ", beyond the 17 hat slots");
    } else {
      parsed.entries.emplace_back(line);
    }
  }
  return parsed;
}

// The copies keep the slot order of hats.
std::vector<GameHat> InstalledSet::unmatched() const {
  std::vector<GameHat> result;
  for (const GameHat& hat : hats)
    if (!hat.inCatalogue) result.push_back(hat);
  return result;
}

bool InstalledSet::disagrees() const {
  return std::any_of(hats.begin(), hats.end(), [](const GameHat& hat) { return !hat.modelInSlot; });
}

// The table is read and parsed before the record, so an unreadable table fails even when the
// record is fine, and an unknown game folder fails before anything is read.
Result<InstalledSet> readInstalledSet(FileSystem& fs, const Locations& where,
                                      const std::vector<CatalogueEntry>& catalogue, SameFileName same) {
  if (where.gameDir.empty()) return Status::failure(kGameNotFoundText);
  auto live = readWholeFile(fs, where.liveTable(), kTableFileCap);
  if (!live) return live.status();
  auto table = AttachmentTable::load(std::move(*live), where.liveTable());
  if (!table) return table.status();

  ParsedInstalledSet record;
  auto kind = fs.query(where.installedSet());
  if (!kind) return kind.status();
  if (*kind != PathKind::Missing) {  // hats installed before the record existed have none
    auto text = readWholeFile(fs, where.installedSet(), kInstalledSetFileCap);
    if (!text) return text.status();
    record = parseInstalledSet(*text);
  }

  InstalledSet set;
  // Problems in the record are passed on as notes, not as a failure.
  set.recordNotes = std::move(record.dropped);
  auto inCatalogue = [&](const std::string& file) {
    return std::any_of(catalogue.begin(), catalogue.end(), [&](const CatalogueEntry& e) { return e.fileName == file; });
  };
  std::vector<TableHat> inTable = hatsOfBrimwell(*table);
  // Sorted by slot number so hats, and the selection built from them, follow slot order; equal
  // numbers keep the table's order.
  std::stable_sort(inTable.begin(), inTable.end(),
                   [](const TableHat& a, const TableHat& b) { return a.slot.number < b.slot.number; });
  for (TableHat& found : inTable) {
    GameHat hat{std::move(found.hatName), found.slot, {}, false, false};
    // The run named the hat after the recorded entry, so the entry is found
    // through its hat name.
    auto entry = std::find_if(record.entries.begin(), record.entries.end(),
                              [&](const std::string& e) { return Extract(e) == hat.hatName; });
    // If two record entries share this hat name, the first one is used.
    if (entry != record.entries.end()) {
      hat.recorded = true;
      hat.file = catalogueSpelling(catalogue, *entry, same);
    } else {
      // Without a record entry, the hat gets a file only when exactly one catalogue entry has its
      // hat name; with none or several, file stays empty and inCatalogue stays false.
      std::vector<const CatalogueEntry*> named;
      for (const CatalogueEntry& e : catalogue)
        if (e.hatName == hat.hatName) named.push_back(&e);
      if (named.size() == 1) hat.file = named.front()->fileName;
    }
    hat.inCatalogue = !hat.file.empty() && inCatalogue(hat.file);
    if (hat.inCatalogue) {
      // Only hats with a catalogue file are compared; the others keep modelInSlot true, so
      // disagrees and misplaced never list them.
      auto sameBytes = filesHaveSameBytes(fs, where.catalogueModel(hat.file), where.slotModel(hat.slot));
      hat.modelInSlot = !sameBytes || *sameBytes;  // a file that can't be read now tells nothing
    }
    set.hats.push_back(std::move(hat));
  }
  return set;
}

// A hat in the catalogue gets only its name and slot; otherwise a recorded hat is said to have
// lost its file, and an unrecorded one to have no single matching file.
std::string describeGameHat(const GameHat& hat) {
  std::string text = quoted(hat.hatName) + " in slot " + std::to_string(hat.slot.number);
  if (hat.inCatalogue) return text;
  if (hat.recorded) return text + ", whose file " + hat.file + " is no longer in custom_hats";
  return text + ", whose file is not recorded, and custom_hats has no single file with that hat name";
}

// A failed read becomes problem with empty lists instead of an error, so the caller always gets a
// selection.
InstalledSelection loadInstalledSelection(FileSystem& fs, const Locations& where,
                                          const std::vector<CatalogueEntry>& catalogue, SameFileName same) {
  InstalledSelection result;
  if (where.gameDir.empty()) return result;
  auto set = readInstalledSet(fs, where, catalogue, same);
  if (!set) {
    result.problem = set.message();
    return result;
  }
  for (GameHat& hat : set->hats) {
    // A misplaced hat is copied here before its file is moved into entries below; the other order
    // would leave the copy with an empty file.
    if (!hat.modelInSlot) result.misplaced.push_back(hat);
    if (hat.inCatalogue)
      result.entries.push_back(std::move(hat.file));
    else
      result.leftOut.push_back(std::move(hat));
  }
  return result;
}

std::string installedSelectionNotice(const InstalledSelection& selection) {
  // A problem replaces every other message.
  if (!selection.problem.empty())
    return "Brimwell could not tell which hats the game has, so none are selected: " + selection.problem;
  std::string text;
  if (!selection.misplaced.empty()) {
    text =
        "The game's table lists these hats, but their slots do not hold their models, so the game shows "
        "them wrongly:";
    for (const GameHat& hat : selection.misplaced) text += "\n- " + describeGameHat(hat);
    text += "\n\nPress \"Add hats\" to put every selected hat's model into its slot again.";
  }
  if (selection.leftOut.empty()) return text;
  // The two paragraphs, when both are present, are joined by a blank line; with neither the notice
  // is empty.
  if (!text.empty()) text += "\n\n";
  text +=
      "These hats are in the game, but their files are not in custom_hats, so the next \"Add hats\" "
      "removes them from the game:";
  for (const GameHat& hat : selection.leftOut) text += "\n- " + describeGameHat(hat);
  return text + "\n\nTo keep them, put their files back into custom_hats and start Brimwell again.";
}

}  // namespace brimwell

// Reading and writing BrimwellInstalledHats.txt and matching its entries with
// the catalogue and the live table.
#include "selection/installed_set.h"

#include <algorithm>

#include "attachments/attachment_table.h"
#include "attachments/hat_entries.h"
#include "fileio/file_ops.h"
#include "gamefiles/hat_slot.h"
#include "selection/hat_name.h"

namespace brimwell {
namespace {

// This is the first line of every record, and parseInstalledSet skips it like any other line that
// starts with #.
constexpr std::string_view kHeader = "# The hats Brimwell installed in this game, slot 1 first. Brimwell rewrites this file.";

bool hasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes 0x00–0x1F and DEL count as control characters; bytes above 0x7F, such as those of
    // UTF-8, do not.
    return u < 0x20 || u == 0x7F;
  });
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Each entry goes on its own line ending in CR LF after the header, so an empty list writes the
// header alone.
std::string installedSetText(const std::vector<std::string>& entries) {
  std::string text(kHeader);
  text += "\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

ParsedInstalledSet parseInstalledSet(std::string_view text) {
  ParsedInstalledSet parsed;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // When the last line has no newline, start passes text.size() and the loop ends.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines and comments are skipped without being reported as dropped.
    if (line.empty() || line.front() == '#') continue;

    // The checks run in this order, and the first match names the reason. Because duplicates are
    // tested before the slot limit, a repeat past kSlotCount is reported as recorded twice.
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

Status recordInstalledSet(FileSystem& fs, const Locations& where, const std::vector<std::string>& entries) {
  const std::string text = installedSetText(entries);
  return writeFileSafely(fs, where.installedSet(), {text});
}

Status clearInstalledSet(FileSystem& fs, const Locations& where) {
  auto kind = fs.query(where.installedSet());
  if (!kind) return kind.status();
  // A missing record is already clear. An existing one is rewritten empty rather than deleted.
  if (*kind == PathKind::Missing) return Status::success();
  return writeFileSafely(fs, where.installedSet(), {});
}

InstalledSelection loadInstalledSelection(FileSystem& fs, const Locations& where,
                                          const std::vector<CatalogueEntry>& catalogue) {
  InstalledSelection result;
  // Without a game folder there is no record to read, and nothing is reported.
  if (where.gameDir.empty()) return result;
  auto kind = fs.query(where.installedSet());
  if (kind && *kind == PathKind::Missing) return result;  // nothing recorded yet
  // If the query failed, its status stands in for the read result, so the error reaches the
  // dropped list below.
  Result<std::string> text = kind ? readWholeFile(fs, where.installedSet()) : Result<std::string>(kind.status());
  if (!text) {
    result.dropped.push_back("the whole record, which could not be read (" + text.message() + ")");
    return result;
  }
  ParsedInstalledSet parsed = parseInstalledSet(*text);
  result.dropped = std::move(parsed.dropped);
  if (parsed.entries.empty()) return result;

  // Only hats the game's table still carries are shown: a table restored or
  // repaired outside Brimwell has none of them.
  auto live = readWholeFile(fs, where.liveTable());
  auto table = live ? AttachmentTable::load(std::move(*live), where.liveTable())
                    : Result<AttachmentTable>(live.status());
  if (!table) {
    result.dropped.push_back("every recorded hat, because the game's table could not be read (" +
                             table.message() + ")");
    return result;
  }
  for (const std::string& entry : parsed.entries) {
    // Entries whose container id the live table no longer holds are left out without any message.
    if (table->existingIds({hatIds(Extract(entry)).container}).empty()) continue;
    const bool inCatalogue = std::any_of(catalogue.begin(), catalogue.end(),
                                         [&](const CatalogueEntry& e) { return e.fileName == entry; });
    (inCatalogue ? result.entries : result.missingModels).push_back(entry);
  }
  return result;
}

// Returns an empty text when there is nothing to say. Otherwise it gives up to two paragraphs,
// separated by a blank line.
std::string installedSelectionNotice(const InstalledSelection& selection) {
  std::string text;
  if (!selection.missingModels.empty()) {
    text += "These hats are in the game, but their files are no longer in custom_hats, so the next "
            "\"Add hats\" removes them from the game:";
    for (const std::string& entry : selection.missingModels) text += "\n- " + entry;
  }
  if (!selection.dropped.empty()) {
    if (!text.empty()) text += "\n\n";
    text += "The record of installed hats was damaged; Brimwell left out:";
    for (const std::string& why : selection.dropped) text += "\n- " + why;
  }
  return text;
}

}  // namespace brimwell

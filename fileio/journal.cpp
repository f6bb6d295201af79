/*
 * Writes and reads the journal of a replacement of several files and turns its entries back into
 * paths. journalText writes a head line, three lines per entry (target, staged, previous) and an
 * end line. parseJournal checks that shape, accepts the older head and cuts that head's absolute
 * staged and old paths down to file names beside the target. resolveJournal then maps each target
 * through JournalNames and joins the two file names to the target's folder, refusing any entry
 * that names anything else.
 */
#include "fileio/journal.h"

#include "fileio/file_ops.h"
#include "fileio/paths.h"

namespace brimwell {
namespace {

constexpr std::string_view kJournalHead = "Brimwell journal 2";
// Written by earlier versions: absolute paths. Still finished, where every
// target is one of today's files and the other two lie beside it.
constexpr std::string_view kPathJournalHead = "Brimwell journal 1";
// The last line of every journal; without it the text counts as cut short.
constexpr std::string_view kJournalEnd = "end";

// A name of a file in a folder, and nothing that reaches another folder.
bool isPlainFileName(std::string_view name) {
  // Empty, "." and ".." would name the folder itself or its parent; a separator, a colon (as in a
  // drive prefix) or a control character such as a newline also makes the name unfit.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (isPathSeparator(c) || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

std::string journalText(const std::vector<JournalEntry>& entries) {
  std::string text(kJournalHead);
  text += "\n";
  // No field may hold a newline: it would split into two lines and shift every triple after it.
  for (const JournalEntry& e : entries) text += e.target + "\n" + e.staged + "\n" + e.previous + "\n";
  text += kJournalEnd;
  text += "\n";
  return text;
}

std::optional<std::vector<JournalEntry>> parseJournal(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its newline is treated as a write cut short, so a journal written
    // halfway is refused rather than read.
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  // Head and end line leave groups of three, 2 + 3n lines: 8 lines hold two entries, 7 are
  // refused.
  if (lines.size() < 2 || lines.back() != kJournalEnd || (lines.size() - 2) % 3 != 0) return std::nullopt;
  const bool byPath = lines.front() == kPathJournalHead;
  if (!byPath && lines.front() != kJournalHead) return std::nullopt;
  std::vector<JournalEntry> entries;
  // i walks the first line of each triple; i + 1 < size stops before the end line.
  for (std::size_t i = 1; i + 1 < lines.size(); i += 3) {
    JournalEntry e{std::string(lines[i]), std::string(lines[i + 1]), std::string(lines[i + 2])};
    if (e.target.empty() || e.staged.empty() || e.previous.empty()) return std::nullopt;
    if (byPath) {
      // The older format kept absolute paths; only files in the target's own folder pass, cut to
      // their names, so both formats leave the same shape.
      for (std::string* beside : {&e.staged, &e.previous}) {
        if (folderOf(*beside) != folderOf(e.target)) return std::nullopt;
        *beside = std::string(fileNameOf(*beside));
      }
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

ResolvedJournal resolveJournal(const std::vector<JournalEntry>& entries, const JournalNames& names) {
  ResolvedJournal resolved;
  for (const JournalEntry& e : entries) {
    std::optional<std::string> target = names.fileNamed(e.target);
    // An absolute target from an older journal is kept only when names can give it a journal name,
    // that is, when it is one of today's files.
    if (!target && isAbsolutePath(e.target) && names.nameOf(e.target)) target = e.target;  // an earlier version's
    if (!target) {
      resolved.problem = "it names \"" + e.target + "\", which is not one of the files Brimwell writes there";
      return resolved;
    }
    const std::string_view targetName = fileNameOf(*target);
    for (const std::string* beside : {&e.staged, &e.previous}) {
      // The first test keeps the name inside the folder, the second ties it to this very target.
      if (!isPlainFileName(*beside) || !isTemporaryNameOf(*beside, targetName)) {
        resolved.problem = "it names \"" + *beside + "\" for " + *target +
                           ", which is not a temporary file Brimwell writes beside it";
        return resolved;
      }
    }
    // The folder keeps its trailing separator: "…\Tweak\A.xml" with staged
    // "A.xml.12-1-x.brimwell-tmp" gives "…\Tweak\A.xml.12-1-x.brimwell-tmp".
    const std::string folder = target->substr(0, target->size() - targetName.size());
    resolved.files.push_back({*target, folder + e.staged, folder + e.previous});
  }
  return resolved;
}

}  // namespace brimwell

#pragma once
// The journal of a replacement of several files (fileio/staged_replacement.h)
// as it lies on the disk. It names each target by a name that means
// something only for the folders it belongs to (JournalNames), never by a
// path, and the staged and old files by their file names beside the target.
// So a journal can name no file but the ones the program writes there,
// whatever someone put in it, and a folder moved, copied or reached by
// another drive letter is finished where it lies now.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimwell {

class JournalNames {
 public:
  virtual ~JournalNames() = default;
  // The journal's name for `target`; none for a file no journal may name.
  virtual std::optional<std::string> nameOf(const std::string& target) const = 0;
  // The file `name` stands for now; none where it stands for no file of
  // these folders.
  virtual std::optional<std::string> fileNamed(std::string_view name) const = 0;
};

// One target with its staged file (the new content) and the second name of
// its old file: the target as the journal names it, the other two as file
// names in the target's folder.
struct JournalEntry {
  std::string target, staged, previous;
};

std::string journalText(const std::vector<JournalEntry>& entries);

// Nothing when the text is not a whole journal (cut short, no end line,
// an empty name). Lines may end in CR LF, as an editor may save them.
std::optional<std::vector<JournalEntry>> parseJournal(std::string_view text);

// The files of one entry, ready to use.
struct JournalFiles {
  std::string target, staged, previous;
};

// The files the entries stand for, or one sentence saying which entry names
// something the program would not write there: a target `names` does not
// know, or a staged or old file that is not a temporary of its target in
// the target's own folder.
struct ResolvedJournal {
  std::vector<JournalFiles> files;
  std::string problem;  // empty when every entry was resolved
};
ResolvedJournal resolveJournal(const std::vector<JournalEntry>& entries, const JournalNames& names);

}  // namespace brimwell

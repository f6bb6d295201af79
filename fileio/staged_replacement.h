#pragma once
// Changing several files all or nothing. Every new file is first written in
// full as a temporary beside its target ("staged"), after a check that each
// disk has room for all of them, and the staged files are flushed together
// once written (a group at a time); then every target is checked
// (not read-only, not held by another program); only then are the targets
// replaced, in the order they were added, each in one step, so that a target
// is never missing. The old file of each target is kept under a second name
// (a hard link, or a copy where the disk has none) until the last
// replacement is done, so that a failure halfway puts every replaced target
// back as it was.
//
// A journal (a small file listing each target with its staged and its old
// file) is written and flushed before the first replacement and removed
// after the last, once each folder that holds a target is flushed (once,
// after all replacements): a run killed in between is finished from it by
// the next run (finishJournaledReplacement), since everything it meant to
// write stands ready on the disk, and a power cut can't keep the journal's
// removal and lose a replacement.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_ops.h"
#include "fileio/file_system.h"
#include "fileio/journal.h"

namespace brimwell {

// Besides everything staged, each disk keeps this much free, so that the
// system and other programs are not left without room.
inline constexpr std::uint64_t kFreeSpaceMargin = 1 << 20;

class StagedReplacement {
 public:
  explicit StagedReplacement(FileSystem& fs) : fs_(fs) {}
  // Removes the staged files of a replacement that was not committed, and
  // the old files of one that was.
  ~StagedReplacement();
  StagedReplacement(const StagedReplacement&) = delete;
  StagedReplacement& operator=(const StagedReplacement&) = delete;

  // `target` gets `content`.
  void write(const std::string& target, std::string content);
  // The same without a copy, for large bytes the caller holds anyway: the
  // pieces, written one after the other, must stay until stage() is done.
  void writeBorrowed(const std::string& target, std::vector<std::string_view> pieces);
  // Says whether a staged file may go over its target: a failure refuses it.
  using StagedCheck = std::function<Status(const std::string& stagedPath)>;
  // `target` gets the bytes of `source`; `progress` follows the copy and
  // `staged` is called once it is written in full beside the target (flushed
  // with the others of its group just after). `check`, when given, is run on
  // the staged copy once it is written and flushed, so that what it passes
  // is what replaces the target, whatever `source` holds by then; a refusal
  // fails stage().
  void copy(const std::string& source, const std::string& target, CopyProgress progress = {},
            std::function<void()> staged = {}, StagedCheck check = {});
  bool empty() const { return changes_.empty(); }

  // Checks the room on each disk, then writes every staged file. Changes no
  // target; on failure nothing of it is left.
  Status stage();

  // Every problem that would keep a target from being replaced now, one
  // sentence each (read-only, held by another program).
  std::vector<std::string> targetProblems();

  // Writes the journal at `journal`, naming every target as `names` does,
  // replaces every target, removes the journal. On a failure the replaced
  // targets are put back, and the message names the target that could not
  // be replaced and why. Only if putting back fails too does the journal
  // stay, for the next run to finish.
  Status commit(const std::string& journal, const JournalNames& names);

 private:
  struct Change {
    std::string target;
    std::string content;
    std::vector<std::string_view> borrowed;  // the content, held by the caller
    std::string source;                      // a copy of this file when not empty
    CopyProgress progress;
    std::function<void()> staged;
    StagedCheck check;
    std::string stagedPath;    // the new file, beside the target
    std::string previousPath;  // the old file's second name, until the end
    bool hadPrevious = false;  // the old file has it
    bool replaced = false;
    std::vector<std::string_view> pieces() const {
      return borrowed.empty() ? std::vector<std::string_view>{content} : borrowed;
    }
  };

  Status checkRoom();
  // `to` becomes another name of the file `from` (or a copy of it).
  Status keepAside(const std::string& from, const std::string& to);
  // Puts back the targets replaced so far, last first; false if one stays.
  bool putBack();

  FileSystem& fs_;
  std::vector<Change> changes_;
  bool journalLeft_ = false;  // the journal stayed: the staged files belong to it
  bool committed_ = false;
};

// Finishes the replacement a journal at `journal` lists, if there is one:
// every staged file still there goes over its target, each target's folder
// is flushed, then the old files and the journal are removed. A journal that names anything but the files
// `names` knows, and their temporaries beside them, is refused as damaged
// with nothing touched. Fails, leaving the journal for a later try, when a
// file can't be looked at, replaced or removed.
Status finishJournaledReplacement(FileSystem& fs, const std::string& journal, const JournalNames& names);

}  // namespace brimwell

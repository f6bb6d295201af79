// Staging, checking and replacing several files all or nothing, and
// finishing from its journal a replacement that a killed run left halfway.
#include "fileio/staged_replacement.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "fileio/paths.h"

namespace brimwell {
namespace {

// A journal is a few lines a file; one this large is no journal of ours.
constexpr std::uint64_t kLargestJournal = 1 << 20;

// A failure told with the target's name where it names a file that stands in for it.
Status asFailureOf(const Status& failure, const std::string& stand, const std::string& target) {
  if (failure.ok() || stand.empty()) return failure;
  std::string message = failure.message();
  for (std::size_t at = 0; (at = message.find(stand, at)) != std::string::npos; at += target.size())
    message.replace(at, stand.size(), target);
  return Status::failure(message);
}

std::string kilobytes(std::uint64_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

// What stands at `path` itself: a link is Other, never what it points to.
Result<PathKind> kindOfName(FileSystem& fs, const std::string& path) {
  auto link = fs.readLink(path);
  if (link && !link->empty()) return PathKind::Other;
  return fs.query(path);
}

Status damagedJournal(const std::string& journal, const std::string& why) {
  return Status::failure(journal + " is damaged" + (why.empty() ? "" : " (" + why + ")") +
                         ", so Brimwell can't tell how to finish the run that wrote it, and changed nothing. "
                         "Delete it, then run \"Add hats\" (or install) again.");
}

// Names what blocks the run and the way out of a journal that can't be
// finished: without it, the files it names are left as they are.
Status finishingFailed(const std::string& journal, const Status& failure) {
  return Status::failure("An earlier Brimwell run was stopped halfway, and finishing it failed: " + failure.message() +
                         " Put that right and try again. If it can't be put right, delete " + journal +
                         ", then use \"Restore Original\" to put the game's own files back.");
}

// Flushes each folder that holds one of the targets once, after all are
// replaced and before the journal goes: a power cut must not keep the
// journal's removal and lose a replacement.
template <class Item, class Target>
void flushFoldersOf(FileSystem& fs, const std::vector<Item>& items, Target&& targetOf) {
  std::set<std::string> flushed;
  for (const Item& item : items) {
    std::string folder(folderOf(targetOf(item)));
    if (flushed.insert(folder).second) fs.flushFolder(folder);
  }
}

}  // namespace

StagedReplacement::~StagedReplacement() {
  if (journalLeft_) return;  // the next run needs them to finish
  for (const Change& c : changes_) {
    if (!committed_ && !c.replaced && !c.stagedPath.empty()) fs_.remove(c.stagedPath);
    if (committed_ && c.hadPrevious) fs_.remove(c.previousPath);
  }
}

void StagedReplacement::write(const std::string& target, std::string content) {
  Change c;
  c.target = target;
  c.content = std::move(content);
  changes_.push_back(std::move(c));
}

void StagedReplacement::writeBorrowed(const std::string& target, std::vector<std::string_view> pieces) {
  Change c;
  c.target = target;
  c.borrowed = std::move(pieces);
  changes_.push_back(std::move(c));
}

void StagedReplacement::copy(const std::string& source, const std::string& target, CopyProgress progress,
                             std::function<void()> staged, StagedCheck check) {
  Change c;
  c.target = target;
  c.source = source;
  c.progress = std::move(progress);
  c.staged = std::move(staged);
  c.check = std::move(check);
  changes_.push_back(std::move(c));
}

Status StagedReplacement::checkRoom() {
  struct Volume {
    std::string folder;  // the first folder found on it, for the message
    std::uint64_t free = 0, needed = 0;
  };
  std::map<std::string, Volume> volumes;
  for (const Change& c : changes_) {
    std::uint64_t size = 0;
    for (std::string_view piece : c.pieces()) size += piece.size();
    if (!c.source.empty()) {
      auto in = fs_.open(c.source, OpenMode::Read);
      if (!in) return in.status();
      auto sourceSize = (*in)->size();
      (*in)->close();
      if (!sourceSize) return sourceSize.status();
      size = *sourceSize;
    }
    std::string folder(folderOf(c.target));
    if (folder.empty()) folder = ".";
    auto space = fs_.freeSpace(folder);
    if (!space) return space.status();
    auto [at, fresh] = volumes.try_emplace(space->volume);
    if (fresh) at->second = Volume{folder, space->bytes, 0};
    at->second.needed += size;
  }
  for (const auto& [id, v] : volumes) {
    if (v.free >= v.needed && v.free - v.needed >= kFreeSpaceMargin) continue;
    return Status::failure("The disk that holds " + v.folder + " is too full: this run needs " +
                           kilobytes(v.needed + kFreeSpaceMargin) + " there and only " + kilobytes(v.free) +
                           " are free. Make room on that disk and try again.");
  }
  return Status::success();
}

Status StagedReplacement::stage() {
  if (Status room = checkRoom(); !room) return room;
  // Written a group at a time and only then flushed, one after the other:
  // the disk writes the group's files together, and the first flush commits
  // what the others' need too. A group is small enough to hold its files
  // open on any system.
  constexpr std::size_t kFilesFlushedTogether = 64;
  for (std::size_t first = 0; first < changes_.size(); first += kFilesFlushedTogether) {
    const std::size_t end = std::min(changes_.size(), first + kFilesFlushedTogether);
    std::vector<std::unique_ptr<OpenFile>> open(end - first);
    // A failure leaves no file open; the destructor removes the staged ones.
    auto failed = [&](Change& c, const Status& failure) {
      for (std::unique_ptr<OpenFile>& file : open)
        if (file) file->close();
      Status told = asFailureOf(failure, c.stagedPath, c.target);
      c.stagedPath.clear();  // removed already
      return told;
    };
    for (std::size_t i = first; i < end; ++i) {
      Change& c = changes_[i];
      Status written = c.source.empty()
                           ? writeUnflushedTemporary(fs_, c.target, c.stagedPath, open[i - first], c.pieces())
                           : copyToUnflushedTemporary(fs_, c.source, c.target, c.stagedPath, open[i - first],
                                                      c.progress);
      if (!written) return failed(c, written);
      c.content = std::string();  // in the file now
      c.borrowed.clear();
      if (c.staged) c.staged();
    }
    for (std::size_t i = first; i < end; ++i) {
      Change& c = changes_[i];
      Status flushed = flushTemporary(fs_, c.stagedPath, std::move(open[i - first]));
      if (flushed && c.check) {
        flushed = c.check(c.stagedPath);
        if (!flushed) fs_.remove(c.stagedPath);
      }
      if (!flushed) return failed(c, flushed);
    }
  }
  return Status::success();
}

std::vector<std::string> StagedReplacement::targetProblems() {
  std::vector<std::string> problems;
  for (const Change& c : changes_) {
    if (Status s = checkNotReadOnly(fs_, c.target); !s)
      problems.push_back(s.message());
    else if (Status held = fs_.checkReplaceable(c.target); !held)
      problems.push_back(held.message());
  }
  return problems;
}

Status StagedReplacement::keepAside(const std::string& from, const std::string& to) {
  if (fs_.link(from, to)) return Status::success();
  return copyToFlushedFile(fs_, from, to);  // a disk without links
}

bool StagedReplacement::putBack() {
  bool whole = true;
  for (auto c = changes_.rbegin(); c != changes_.rend(); ++c) {
    if (!c->replaced) {
      if (c->hadPrevious) fs_.remove(c->previousPath);  // the target never changed
      c->hadPrevious = false;
      continue;
    }
    if (c->hadPrevious) {
      // The new file keeps its staged name too, so that the journal still
      // tells the truth should the old one fail to come back; then the old
      // one goes back in one step.
      if (!keepAside(c->target, c->stagedPath) || !fs_.replace(c->previousPath, c->target)) {
        whole = false;
        continue;
      }
      fs_.flushFolder(std::string(folderOf(c->target)));
      c->hadPrevious = false;
    } else if (!fs_.replace(c->target, c->stagedPath)) {
      // A new file that is gone already (its folder removed) needs nothing;
      // one that could not even be looked at may still be there.
      auto kind = kindOfName(fs_, c->target);
      if (!kind || *kind != PathKind::Missing) {
        whole = false;
        continue;
      }
    }
    c->replaced = false;
  }
  return whole;
}

Status StagedReplacement::commit(const std::string& journal, const JournalNames& names) {
  std::vector<JournalEntry> entries;
  for (Change& c : changes_) {
    std::optional<std::string> name = names.nameOf(c.target);
    if (!name) return Status::failure("Nothing was changed: " + c.target + " is not a file this job may replace.");
    // Moved aside and back under the disk's own spelling, so it keeps it.
    auto spelled = fs_.spelledOnDisk(c.target);
    if (!spelled) return Status::failure("Nothing was changed: " + spelled.message());
    c.target = std::move(*spelled);
    c.previousPath = temporaryPathFor(c.target);
    entries.push_back(
        {std::move(*name), std::string(fileNameOf(c.stagedPath)), std::string(fileNameOf(c.previousPath))});
  }
  if (Status written = writeFileSafely(fs_, journal, {journalText(entries)}); !written)
    return Status::failure("Nothing was changed: " + written.message());

  Status step = Status::success();
  std::string failedTarget;
  for (Change& c : changes_) {
    auto kind = fs_.query(c.target);
    if (!kind)
      step = kind.status();
    else if (*kind != PathKind::Missing) {
      // The old file stays in place, and under a second name to go back to.
      step = asFailureOf(keepAside(c.target, c.previousPath), c.previousPath, c.target);
      c.hadPrevious = step.ok();
    }
    if (step) step = asFailureOf(fs_.replace(c.stagedPath, c.target), c.stagedPath, c.target);
    if (!step) {
      failedTarget = c.target;
      // A folder gone meanwhile is the clearer thing to say.
      const std::string folder(folderOf(c.target));
      auto folderKind = folder.empty() ? Result<PathKind>(PathKind::Directory) : fs_.query(folder);
      if (folderKind && *folderKind == PathKind::Missing)
        step = Status::failure("Can't write " + c.target + ": the folder " + folder + " does not exist");
      break;
    }
    c.replaced = true;
  }
  if (step) {
    committed_ = true;
    flushFoldersOf(fs_, changes_, [](const Change& c) -> const std::string& { return c.target; });
    fs_.remove(journal);  // best effort: a journal left behind finds nothing to do
    return Status::success();
  }
  if (!putBack()) {
    journalLeft_ = true;
    return Status::failure(failedTarget +
                           " could not be replaced, and some of the files replaced before it "
                           "could not be put back yet; the next run of Brimwell puts them right. " +
                           step.message());
  }
  if (Status removed = fs_.remove(journal); !removed) {
    journalLeft_ = true;  // harmless: it finds every staged file gone back, nothing to do
    for (Change& c : changes_) fs_.remove(c.stagedPath);
  }
  return Status::failure(failedTarget + " could not be replaced, so nothing was changed. " + step.message());
}

Status finishJournaledReplacement(FileSystem& fs, const std::string& journal, const JournalNames& names) {
  auto kind = fs.query(journal);
  if (!kind) return finishingFailed(journal, kind.status());
  if (*kind == PathKind::Missing) return Status::success();
  auto text = readWholeFile(fs, journal, FileSizeCap{kLargestJournal, "a journal"});
  if (!text) return finishingFailed(journal, text.status());
  auto entries = parseJournal(*text);
  if (!entries) return damagedJournal(journal, "");
  const ResolvedJournal resolved = resolveJournal(*entries, names);
  if (!resolved.problem.empty()) return damagedJournal(journal, resolved.problem);
  for (const JournalFiles& f : resolved.files) {
    auto staged = kindOfName(fs, f.staged);
    if (!staged) return finishingFailed(journal, staged.status());
    if (*staged == PathKind::Missing) continue;  // in place already
    if (*staged != PathKind::File) return damagedJournal(journal, f.staged + " is not a file Brimwell wrote");
    if (Status s = fs.replace(f.staged, f.target); !s) return finishingFailed(journal, asFailureOf(s, f.staged, f.target));
  }
  flushFoldersOf(fs, resolved.files, [](const JournalFiles& f) -> const std::string& { return f.target; });
  for (const JournalFiles& f : resolved.files) {
    auto previous = kindOfName(fs, f.previous);
    if (!previous) return finishingFailed(journal, previous.status());
    if (*previous == PathKind::Missing || *previous == PathKind::Directory) continue;  // a folder is not ours
    if (Status s = fs.remove(f.previous); !s) return finishingFailed(journal, s);
  }
  if (Status s = fs.remove(journal); !s) return finishingFailed(journal, s);
  return Status::success();
}

}  // namespace brimwell

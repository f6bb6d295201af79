// Staging, checking and replacing several files all or nothing, and
// finishing from its journal a replacement that a killed run left halfway.
#include "fileio/staged_replacement.h"

#include <map>

#include "fileio/paths.h"

namespace brimwell {
namespace {

constexpr std::string_view kJournalHead = "Brimwell journal 1";
constexpr std::string_view kJournalEnd = "end";

// A failure told with the target's name where it names a file that stands in for it.
Status asFailureOf(const Status& failure, const std::string& stand, const std::string& target) {
  if (failure.ok() || stand.empty()) return failure;
  std::string message = failure.message();
  for (std::size_t at = 0; (at = message.find(stand, at)) != std::string::npos; at += target.size())
    message.replace(at, stand.size(), target);
  return Status::failure(message);
}

std::string kilobytes(std::uint64_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

bool exists(FileSystem& fs, const std::string& path) {
  auto kind = fs.query(path);
  return kind && *kind != PathKind::Missing;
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
  for (Change& c : changes_) {
    c.stagedPath = temporaryPathFor(c.target);
    Status written = c.source.empty() ? writeFlushedFile(fs_, c.stagedPath, c.pieces())
                                      : copyToFlushedFile(fs_, c.source, c.stagedPath, c.progress);
    if (written && c.check) {
      written = c.check(c.stagedPath);
      if (!written) fs_.remove(c.stagedPath);
    }
    if (!written) {
      Status failure = asFailureOf(written, c.stagedPath, c.target);
      c.stagedPath.clear();  // removed already
      return failure;
    }
    c.content = std::string();  // on the disk now
    c.borrowed.clear();
    if (c.staged) c.staged();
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
    } else if (!fs_.replace(c->target, c->stagedPath) && exists(fs_, c->target)) {
      whole = false;  // a new file that is gone already (its folder removed) needs nothing
      continue;
    }
    c->replaced = false;
  }
  return whole;
}

Status StagedReplacement::commit(const std::string& journal) {
  std::vector<JournalEntry> entries;
  for (Change& c : changes_) {
    // Moved aside and back under the disk's own spelling, so it keeps it.
    auto spelled = fs_.spelledOnDisk(c.target);
    if (!spelled) return Status::failure("Nothing was changed: " + spelled.message());
    c.target = std::move(*spelled);
    c.previousPath = temporaryPathFor(c.target);
    JournalEntry e{c.target, c.stagedPath, c.previousPath};
    for (std::string* path : {&e.target, &e.staged, &e.previous}) {
      // Absolute, so that a run started from another folder finds them.
      auto absolute = fs_.absolutePath(*path);
      if (!absolute) return absolute.status();
      *path = std::move(*absolute);
    }
    entries.push_back(std::move(e));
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
    if (step) fs_.flushFolder(std::string(folderOf(c.target)));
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

std::string journalText(const std::vector<JournalEntry>& entries) {
  std::string text(kJournalHead);
  text += "\n";
  for (const JournalEntry& e : entries) text += e.target + "\n" + e.staged + "\n" + e.previous + "\n";
  text += kJournalEnd;
  text += "\n";
  return text;
}

std::optional<std::vector<JournalEntry>> parseJournal(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 2 || lines.front() != kJournalHead || lines.back() != kJournalEnd || (lines.size() - 2) % 3 != 0)
    return std::nullopt;
  std::vector<JournalEntry> entries;
  for (std::size_t i = 1; i + 1 < lines.size(); i += 3) {
    if (lines[i].empty() || lines[i + 1].empty() || lines[i + 2].empty()) return std::nullopt;
    entries.push_back({lines[i], lines[i + 1], lines[i + 2]});
  }
  return entries;
}

Status finishJournaledReplacement(FileSystem& fs, const std::string& journal) {
  auto kind = fs.query(journal);
  if (!kind) return kind.status();
  if (*kind == PathKind::Missing) return Status::success();
  auto text = readWholeFile(fs, journal);
  if (!text) return text.status();
  auto entries = parseJournal(*text);
  if (!entries)
    return Status::failure(journal +
                           " is damaged, so Brimwell can't tell how to finish the run that wrote "
                           "it. Delete it, then run \"Add hats\" (or install) again.");
  for (const JournalEntry& e : *entries) {
    if (!exists(fs, e.staged)) continue;  // in place already
    if (Status s = fs.replace(e.staged, e.target); !s)
      return Status::failure("An earlier Brimwell run was stopped halfway, and finishing it failed: " +
                             asFailureOf(s, e.staged, e.target).message());
    fs.flushFolder(std::string(folderOf(e.target)));
  }
  for (const JournalEntry& e : *entries)
    if (exists(fs, e.previous)) fs.remove(e.previous);  // best effort: a leftover temporary
  return fs.remove(journal);
}

}  // namespace brimwell

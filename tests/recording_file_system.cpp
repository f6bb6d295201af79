// Passes operations on, keeps them, and checks each safe write's order.
#include "tests/recording_file_system.h"

#include <gtest/gtest.h>

#include "fileio/file_ops.h"
#include "fileio/journal.h"
#include "fileio/paths.h"

namespace brimwell::test {
namespace {

// Wraps a real open file and reports each call to the owner under the path it was opened with; the
// owner must outlive it.
class RecordingFile final : public OpenFile {
 public:
  RecordingFile(RecordingFileSystem& owner, std::unique_ptr<OpenFile> real, std::string path)
      : owner_(owner), real_(std::move(real)), path_(std::move(path)) {}

  Result<std::size_t> read(char* buffer, std::size_t size) override {
    owner_.saw(Op::Read, path_);
    return real_->read(buffer, size);
  }
  Status write(const char* data, std::size_t size) override {
    owner_.saw(Op::Write, path_);
    return real_->write(data, size);
  }
  // Only a flush that succeeded counts, so after a failed one flushedSinceWrite stays false and a
  // later replace by this file still fails.
  Status flush() override {
    Status flushed = real_->flush();
    if (flushed) owner_.saw(Op::Flush, path_);
    return flushed;
  }
  Status close() override {
    owner_.saw(Op::Close, path_);
    return real_->close();
  }
  Result<std::uint64_t> size() override {
    owner_.saw(Op::Size, path_);
    return real_->size();
  }
  Status truncate(std::uint64_t size) override {
    owner_.saw(Op::Truncate, path_);
    return real_->truncate(size);
  }

 private:
  RecordingFileSystem& owner_;
  std::unique_ptr<OpenFile> real_;
  std::string path_;
};

}  // namespace

RecordingFileSystem::~RecordingFileSystem() { expectFoldersFlushed("the job ended"); }

// Reports one failure per folder still pending, then clears them, so a journal removal and the
// destructor don't report the same folder twice.
void RecordingFileSystem::expectFoldersFlushed(const std::string& before) {
  for (const auto& [folder, target] : foldersToFlush_)
    ADD_FAILURE() << "the folder " << folder << " was not flushed after " << target << " in it was replaced, before "
                  << before << ": the replace may not outlive a power cut";
  foldersToFlush_.clear();
}

// Reads through real_, so the check adds no steps; a missing path or a folder is not a journal,
// and the read is capped at 1 << 20.
bool RecordingFileSystem::isJournal(const std::string& path) {
  auto kind = real_.query(path);
  if (!kind || *kind != PathKind::File) return false;
  auto text = readWholeFile(real_, path, FileSizeCap{1 << 20, "a journal"});
  return text && parseJournal(*text).has_value();
}

// Every operation goes into steps_, but flush state changes only for paths opened for writing; a
// FlushFolder also clears that folder's pending flush.
void RecordingFileSystem::saw(Op op, const std::string& path) {
  if (op == Op::FlushFolder) foldersToFlush_.erase(path);
  steps_.push_back({op, path});
  auto file = written_.find(path);
  if (file == written_.end()) return;
  // A write or truncate after a flush means the file needs another flush before it may replace a
  // target.
  if (op == Op::Write || op == Op::Truncate) file->second.flushedSinceWrite = false;
  if (op == Op::Flush) file->second.flushedSinceWrite = true;
  if (op == Op::Close) file->second.closed = true;
}

Result<PathKind> RecordingFileSystem::query(const std::string& path) {
  saw(Op::Query, path);
  return real_.query(path);
}

Result<bool> RecordingFileSystem::isReadOnly(const std::string& path) {
  saw(Op::Query, path);
  return real_.isReadOnly(path);
}

Result<std::unique_ptr<OpenFile>> RecordingFileSystem::open(const std::string& path, OpenMode mode) {
  saw(Op::Open, path);
  // Reading a written file (a staged copy checked before it goes over its
  // target) leaves what was done to it as it was.
  if (mode != OpenMode::Read) written_[path] = Written{};
  auto file = real_.open(path, mode);
  if (!file) return file.status();
  return std::unique_ptr<OpenFile>(new RecordingFile(*this, std::move(*file), path));
}

// The three checks are exclusive, so only the first unmet rule is reported; the failure is
// recorded but the real replace still runs.
Status RecordingFileSystem::replace(const std::string& from, const std::string& to) {
  auto file = written_.find(from);
  if (file == written_.end())
    ADD_FAILURE() << to << " was replaced by " << from << ", which was not written through this file system";
  else if (!file->second.flushedSinceWrite)
    ADD_FAILURE() << to << " was replaced by " << from << " before that was flushed after its last write";
  else if (!file->second.closed)
    ADD_FAILURE() << to << " was replaced by " << from << " while that was still open";
  // Temporaries are recognised by kTemporarySuffix; each one that was written and not flushed
  // since fails, whether or not the journal names it.
  if (isJournal(from)) {
    // The files it names must be on the disk before it is.
    for (const auto& [path, done] : written_)
      if (path != from && path.ends_with(kTemporarySuffix) && !done.flushedSinceWrite)
        ADD_FAILURE() << "the journal " << to << " was put in place before " << path << " was flushed";
  }
  saw(Op::Replace, to);
  // After the move the staged name no longer holds the written file.
  written_.erase(from);
  Status replaced = real_.replace(from, to);
  // Keyed by folder: two replaces in one folder leave one entry holding the later target, and one
  // flushFolder clears both.
  if (replaced) {
    ++replaces_;
    foldersToFlush_[std::string(folderOf(to))] = to;
  }
  return replaced;
}

void RecordingFileSystem::flushFolder(const std::string& folder) {
  saw(Op::FlushFolder, folder);
  real_.flushFolder(folder);
}

Status RecordingFileSystem::remove(const std::string& path) {
  // By the time a journal is removed, every folder replaced into must have been flushed.
  if (isJournal(path)) expectFoldersFlushed("the journal " + path + " was removed");
  saw(Op::Remove, path);
  written_.erase(path);
  return real_.remove(path);
}

Result<std::vector<DirEntry>> RecordingFileSystem::list(const std::string& dir) {
  saw(Op::List, dir);
  return real_.list(dir);
}

Result<std::string> RecordingFileSystem::readLink(const std::string& path) {
  saw(Op::ReadLink, path);
  return real_.readLink(path);
}

Result<std::string> RecordingFileSystem::identity(const std::string& path) {
  saw(Op::Identity, path);
  return real_.identity(path);
}

// Not recorded in steps.
Result<std::string> RecordingFileSystem::absolutePath(const std::string& path) { return real_.absolutePath(path); }

// Recorded as a Probe, while isReadOnly and spelledOnDisk are recorded as a Query like query
// itself.
Status RecordingFileSystem::checkReplaceable(const std::string& path) {
  saw(Op::Probe, path);
  return real_.checkReplaceable(path);
}

// Recorded under the new name, the path the link creates.
Status RecordingFileSystem::link(const std::string& existing, const std::string& newName) {
  saw(Op::Link, newName);
  return real_.link(existing, newName);
}

Result<std::string> RecordingFileSystem::spelledOnDisk(const std::string& path) {
  saw(Op::Query, path);
  return real_.spelledOnDisk(path);
}

Result<FileSystem::FreeSpace> RecordingFileSystem::freeSpace(const std::string& folder) {
  saw(Op::Space, folder);
  return real_.freeSpace(folder);
}

}  // namespace brimwell::test

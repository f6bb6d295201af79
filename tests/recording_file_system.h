#pragma once
// A file system that passes every operation on and checks the order of the
// operations of each safe write as it happens: the file moved over a target
// was written, flushed after its last write and closed; every temporary
// written so far is flushed before a journal is put in place (it may name
// them); and the folder of every replaced target is flushed before a
// journal is removed and before the job ends (this file system's end).
// Without those flushes a power cut after "done" can leave an empty table
// or slot model, or the journal gone with the table new and a slot old, and
// nothing else in a test would notice: the files look right until the disk
// loses them.

#include <map>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "tests/test_support.h"

namespace brimwell::test {

class RecordingFileSystem final : public FileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& real) : real_(real) {}
  // A replace whose folder flush never came fails here.
  ~RecordingFileSystem() override;

  struct Step {
    Op op;
    std::string path;  // the target, for a replace
  };
  const std::vector<Step>& steps() const { return steps_; }
  // How many files were replaced: a check over none would prove nothing.
  int replaces() const { return replaces_; }

  // `path` was written, flushed and closed before this file system came in
  // (a staged file a killed run left), so it may replace a target.
  void writtenEarlier(const std::string& path) { written_[path] = Written{true, true}; }

  // Called by the files this hands out.
  void saw(Op op, const std::string& path);

  Result<PathKind> query(const std::string& path) override;
  Result<bool> isReadOnly(const std::string& path) override;
  Result<std::unique_ptr<OpenFile>> open(const std::string& path, OpenMode mode) override;
  Status replace(const std::string& from, const std::string& to) override;
  void flushFolder(const std::string& folder) override;
  Status remove(const std::string& path) override;
  Result<std::vector<DirEntry>> list(const std::string& dir) override;
  Result<std::string> readLink(const std::string& path) override;
  Result<std::string> identity(const std::string& path) override;
  Result<std::string> absolutePath(const std::string& path) override;
  Status checkReplaceable(const std::string& path) override;
  Status link(const std::string& existing, const std::string& newName) override;
  Result<std::string> spelledOnDisk(const std::string& path) override;
  Result<FreeSpace> freeSpace(const std::string& folder) override;

 private:
  // What was done to a file opened for writing, since it was opened.
  struct Written {
    bool flushedSinceWrite = false;
    bool closed = false;
  };
  // Fails for each replaced folder not flushed yet, saying before what.
  void expectFoldersFlushed(const std::string& before);
  // Whether the file at `path` holds a journal.
  bool isJournal(const std::string& path);

  FileSystem& real_;
  std::vector<Step> steps_;
  std::map<std::string, Written> written_;
  // Folders with a replace in them not flushed since, each with that target.
  std::map<std::string, std::string> foldersToFlush_;
  int replaces_ = 0;
};

}  // namespace brimwell::test

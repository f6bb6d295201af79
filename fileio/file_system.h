#pragma once
// The one door through which the program touches files. Paths are UTF-8;
// the Windows implementation hands them to the wide (UTF-16) API.
// Every primitive is a separate virtual call so that a test can make any
// single operation fail (see tests/faulty_file_system.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileio/status.h"

namespace brimwell {

enum class PathKind { Missing, File, Directory, Other };

struct DirEntry {
  std::string name;
  bool isFile = false;
};

enum class OpenMode {
  Read,      // existing file, from the start
  CreateNew,  // create, then write; fails where the name is taken (by a link too, never followed)
  Append,    // create if missing, write at the end
};

class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Reads up to size bytes; 0 bytes read means end of file.
  virtual Result<std::size_t> read(char* buffer, std::size_t size) = 0;
  virtual Status write(const char* data, std::size_t size) = 0;
  // Pushes the data to the disk (fsync / FlushFileBuffers).
  virtual Status flush() = 0;
  // Closing reports errors that delayed writes may only show now.
  virtual Status close() = 0;
  virtual Result<std::uint64_t> size() = 0;
  // Cuts the file back to `size` bytes, to undo a write that failed halfway.
  virtual Status truncate(std::uint64_t size) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Missing only when the path certainly does not exist; any other
  // failure to ask is an error, not an absence.
  virtual Result<PathKind> query(const std::string& path) = 0;
  // Whether the file is marked read-only (a missing file is not). The
  // program respects the mark everywhere, also where the system would let
  // a replacement through it. A folder's mark counts where the system
  // honours it (POSIX permissions), not on Windows, which ignores it.
  virtual Result<bool> isReadOnly(const std::string& path) = 0;
  virtual Result<std::unique_ptr<OpenFile>> open(const std::string& path, OpenMode mode) = 0;
  // Moves `from` over `to`, replacing it in one step.
  virtual Status replace(const std::string& from, const std::string& to) = 0;
  // Pushes the folder's names to the disk, so that a replace in it outlives a
  // power cut. Best effort: the replace is done either way. Nothing where the
  // replace is durable by itself (Windows moves with write-through).
  virtual void flushFolder(const std::string& folder) = 0;
  virtual Status remove(const std::string& path) = 0;
  virtual Result<std::vector<DirEntry>> list(const std::string& dir) = 0;
  // The target of a symbolic link as stored (relative or absolute); an
  // empty text when the path exists but is not a link. Fails when it is
  // missing or cannot be read.
  virtual Result<std::string> readLink(const std::string& path) = 0;
  // What names the file or folder itself, whatever path reached it (links,
  // "..", another drive letter): two paths with the same identity are one
  // file. Fails when the path does not exist.
  virtual Result<std::string> identity(const std::string& path) = 0;
  // The path made absolute against the current folder, without looking at
  // the disk: links and missing folders stay as they are.
  virtual Result<std::string> absolutePath(const std::string& path) = 0;

  // Whether `path` could be replaced now: fails, saying why, when another
  // program holds it open in a way that keeps it from being replaced (on
  // Windows, opened without sharing delete access). A missing file passes.
  // Systems without such holds always pass.
  virtual Status checkReplaceable(const std::string& path) {
    (void)path;
    return Status::success();
  }

  // Gives the file `existing` the second name `newName` (a hard link).
  // Fails where the disk has no such links; callers then copy.
  virtual Status link(const std::string& existing, const std::string& newName) {
    (void)existing;
    return Status::failure("Can't link " + newName + ": not supported here");
  }

  // The path as the disk spells it, where the file system finds names in
  // another letter case too; the path itself where it does not. A file
  // moved aside and back keeps its name that way.
  virtual Result<std::string> spelledOnDisk(const std::string& path) { return path; }

  struct FreeSpace {
    std::string volume;       // the same text for two folders on one volume
    std::uint64_t bytes = 0;  // what this user may still write there
  };
  // The room left on the volume that holds `folder`. Where it can't be told,
  // the folder stands for its own volume with unlimited room.
  virtual Result<FreeSpace> freeSpace(const std::string& folder) { return FreeSpace{folder, UINT64_MAX}; }
};

// The real file system of the platform the program runs on.
FileSystem& platformFileSystem();

}  // namespace brimwell

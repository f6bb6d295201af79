#pragma once
// Finds files and folders in any letter case, as Wine does for the programs
// it runs: the game asks for data\Tweak\WormAttachments.xml and Wine gives it
// DATA/TWEAK/wormattachments.xml. Off Windows the game's folder may carry any
// spelling, so its paths go through this before they reach the disk.

#include <string>
#include <vector>

#include "fileio/file_system.h"

namespace brimwell {

// Each part of a path that does not exist as spelled is looked up in its
// folder without regard to ASCII letter case. A name that exists as spelled
// wins (Wine does the same); a missing name stays as spelled, so a new file
// is written beside the others in the folder that exists; two names that
// differ only in case (and neither as spelled) are refused as ambiguous.
// Paths at or below the folders in `asSpelled` pass unchanged: the
// program's own files keep the file system's rules.
class LetterCaseFileSystem final : public FileSystem {
 public:
  LetterCaseFileSystem(FileSystem& inner, std::vector<std::string> asSpelled);

  // The path as it lies on the disk, or a refusal when it is ambiguous.
  Result<std::string> resolve(const std::string& path);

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
  Result<std::string> spelledOnDisk(const std::string& path) override { return resolve(path); }
  Result<FreeSpace> freeSpace(const std::string& folder) override;

 private:
  bool keptAsSpelled(const std::string& path) const;

  FileSystem& inner_;
  std::vector<std::string> asSpelled_;
};

}  // namespace brimwell

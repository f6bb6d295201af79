#pragma once
// A file system that passes every operation on, except the opens for reading
// of one file: from the n-th on they hand out other bytes, as if the file
// were swapped at that moment (a link flipped, another program writing). The
// stand-in may report another size than it holds, and the bytes read through
// it are counted, so a test sees a file of gigabytes refused by its size
// without one on the disk. A hook at each swapped open can throw, as an
// allocation that fails would.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fileio/file_system.h"

namespace brimwell::test {

class SwappingFileSystem final : public FileSystem {
 public:
  SwappingFileSystem(FileSystem& real, std::string path, int fromOpen, std::string bytes,
                     std::optional<std::uint64_t> reportedSize = std::nullopt)
      : real_(real), path_(std::move(path)), fromOpen_(fromOpen), bytes_(std::move(bytes)), size_(reportedSize) {}

  // Called at each swapped open, before the stand-in is handed out.
  std::function<void()> onSwappedOpen;
  // Opens of the file for reading so far, and the bytes read through stand-ins.
  int opens() const { return opens_; }
  std::uint64_t bytesRead() const { return bytesRead_; }
  void countRead(std::size_t bytes) { bytesRead_ += bytes; }

  Result<PathKind> query(const std::string& path) override { return real_.query(path); }
  Result<bool> isReadOnly(const std::string& path) override { return real_.isReadOnly(path); }
  Result<std::unique_ptr<OpenFile>> open(const std::string& path, OpenMode mode) override;
  Status replace(const std::string& from, const std::string& to) override { return real_.replace(from, to); }
  void flushFolder(const std::string& folder) override { real_.flushFolder(folder); }
  Status remove(const std::string& path) override { return real_.remove(path); }
  Result<std::vector<DirEntry>> list(const std::string& dir) override { return real_.list(dir); }
  Result<std::string> readLink(const std::string& path) override { return real_.readLink(path); }
  Result<std::string> identity(const std::string& path) override { return real_.identity(path); }
  Result<std::string> absolutePath(const std::string& path) override { return real_.absolutePath(path); }
  Status checkReplaceable(const std::string& path) override { return real_.checkReplaceable(path); }
  Status link(const std::string& existing, const std::string& newName) override {
    return real_.link(existing, newName);
  }
  Result<std::string> spelledOnDisk(const std::string& path) override { return real_.spelledOnDisk(path); }
  Result<FreeSpace> freeSpace(const std::string& folder) override { return real_.freeSpace(folder); }

 private:
  FileSystem& real_;
  std::string path_;
  int fromOpen_;
  std::string bytes_;
  std::optional<std::uint64_t> size_;
  int opens_ = 0;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace brimwell::test

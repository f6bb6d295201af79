#pragma once
// Helpers shared by the tests: scratch folders, whole-file reads and writes
// outside the program's own file module, and a file system that fails on
// demand.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/install.h"
#include "fileio/file_system.h"
#include "game/locations.h"
#include "platform/app_folder.h"
#include "platform/log_text.h"

namespace brimwell::test {

inline bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

bool exists(const std::string& path);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view content);
// Every file below `dir`, as paths relative to it with "/", sorted.
std::vector<std::string> filesBelow(const std::string& dir);

// Every file below `dir` with its content.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& dir);
// Success when both hold the same files with the same content; a failure
// names the files that differ (printing the contents would take gigabytes).
testing::AssertionResult sameFiles(const Snapshot& expected, const Snapshot& actual);

// A fixed time for log records, so whole files can be compared.
LogTimestamp fixedTime();

// A fresh empty folder, removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

// A demo game in <scratch>/game and a program folder with the demo
// catalogue in <scratch>/app.
struct DemoInstall {
  ScratchDir scratch;
  Locations where;
  DemoInstall();
};

// The registry file (system.reg) of a 32-bit Wine prefix whose Codemasters
// key names `windowsPath` ("C:\Games\W4") as the game's InstallDir.
std::string wineSystemReg(std::string_view windowsPath);
#ifndef _WIN32
// A Wine prefix on disk as Wine lays it out: `systemReg` as its system.reg
// and the link dosdevices/c: -> ../drive_c (symbolic links: POSIX only).
void makeWinePrefix(const std::string& prefix, std::string_view systemReg);
#endif

// An install run that reports nothing and logs at the fixed time.
Result<InstallOutcome> installQuietly(const Locations& where, const std::vector<std::string>& selection,
                                      FileSystem& fs = platformFileSystem());

enum class Op {
  Query,
  Open,
  Read,
  Write,
  Flush,
  Close,
  Size,
  Truncate,
  Replace,
  Remove,
  List,
  ReadLink,
  Identity,
  FlushFolder,
  Probe,
  Space,
  Link
};
const char* opName(Op op);

// Passes every operation to the real file system, except the n-th (counted
// from 1 over all operations), which fails. A failing write first writes
// half of its data, as a full disk would. Flushes are counted and can fail,
// but do not reach the disk: these tests check the program's logic, and
// thousands of fsyncs would only make them slow. A folder's flush, which
// can't fail the write it follows, is neither counted nor made.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& real) : real_(real) {}

  void failAt(long n) { failAt_ = n; }
  // The n-th operation kills the process instead (SIGKILL), as a crash
  // would; a write larger than kSmallWrite first writes half of its data.
  void crashAt(long n) {
    failAt_ = n;
    crash_ = true;
  }
  bool crashes() const { return crash_; }
  static constexpr std::size_t kSmallWrite = 4096;
  // The injected failure of the operation that shouldFail() picked.
  Status injectedFailure();
  // Fails every operation for which `rule` says so, in addition.
  void failWhen(std::function<bool(Op, const std::string& path)> rule) { rule_ = std::move(rule); }
  long operations() const { return count_; }
  // What the failing operation was, for messages.
  const std::string& failedOperation() const { return failed_; }
  // Every disk reports this much room (the real disk's own figure otherwise).
  void reportFreeSpace(std::uint64_t bytes) { freeSpace_ = bytes; }

  // Counts one operation; true when it is the one to fail.
  bool shouldFail(Op op, const std::string& path);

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
  Result<FreeSpace> freeSpace(const std::string& folder) override;
  Result<std::string> spelledOnDisk(const std::string& path) override { return real_.spelledOnDisk(path); }
  Status link(const std::string& existing, const std::string& newName) override;

 private:
  FileSystem& real_;
  std::optional<std::uint64_t> freeSpace_;
  long failAt_ = 0;
  bool crash_ = false;
  std::function<bool(Op, const std::string&)> rule_;
  long count_ = 0;
  std::string failed_;
};

// An in-memory file system of folders, files and symbolic links, for the
// game folder lookup, which only looks and reads. Both separators are "/";
// every write fails, so a test also proves that nothing is written.
class FakeFileSystem final : public FileSystem {
 public:
  void addFile(const std::string& path, std::string content = "x");
  // A file of `size` bytes of `fill`, made as it is read.
  void addLargeFile(const std::string& path, std::uint64_t size, char fill);
  void addFolder(const std::string& path);
  void addLink(const std::string& path, std::string target);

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

 private:
  struct Node {
    PathKind kind = PathKind::Directory;
    std::string content;
    std::uint64_t largeSize = 0;
    char fill = 0;
    std::string linkTarget;
    bool isLink = false;
  };
  // The path with every link on the way followed; nothing when a name is
  // missing or the links loop.
  std::optional<std::string> resolve(const std::string& path, int hops = 0) const;
  std::map<std::string, Node> nodes_;
};

}  // namespace brimwell::test

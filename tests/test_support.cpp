// Scratch folders, whole-file helpers, snapshots and the file system that
// fails on demand, for every test.
#include "tests/test_support.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <fstream>
#include <sstream>

#include "fileio/paths.h"
#include "tests/leftover_check.h"
#include "tools/demo_game.h"

namespace brimwell::test {

namespace fs = std::filesystem;

// Paths cross between std::string and std::filesystem as UTF-8 through u8string, so non-ASCII
// names keep their bytes instead of being read in the system's narrow encoding.
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8Of(const fs::path& path) {
  std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

bool exists(const std::string& path) { return fs::exists(pathOf(path)); }

// Reads the whole file as bytes. A file that can't be opened gives an empty string, the same as an
// empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(pathOf(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// ASSERT_TRUE returns from this helper only, so a failed write is recorded but the calling test
// carries on.
void writeFile(const std::string& path, std::string_view content) {
  notePlanted(path);
  ASSERT_TRUE(demo::writeFixtureFile(path, content).ok()) << path;
}

// Lists every regular file under dir at any depth as a path relative to dir, with forward slashes,
// sorted. Folders are left out, so an empty folder doesn't show.
std::vector<std::string> filesBelow(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(pathOf(dir)))
    if (e.is_regular_file()) {
      std::u8string name = fs::relative(e.path(), pathOf(dir)).generic_u8string();
      files.emplace_back(name.begin(), name.end());
    }
  std::sort(files.begin(), files.end());
  return files;
}

Snapshot snapshot(const std::string& dir) {
  Snapshot files;
  for (const std::string& name : filesBelow(dir)) files[name] = readFile(dir + kPathSeparator + name);
  return files;
}

// Reports every difference at once. For example, expected {a, b} against actual {b changed, c}
// gives " a (gone) b (changed) c (new)", with the expected side first.
testing::AssertionResult sameFiles(const Snapshot& expected, const Snapshot& actual) {
  std::string differ;
  for (const auto& [name, content] : expected) {
    auto it = actual.find(name);
    if (it == actual.end())
      differ += " " + name + " (gone)";
    else if (it->second != content)
      differ += " " + name + " (changed)";
  }
  for (const auto& [name, content] : actual)
    if (!expected.count(name)) differ += " " + name + " (new)";
  if (differ.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "files differ:" << differ;
}

// A fixed timestamp, so anything stamped during an install test compares equal from run to run.
LogTimestamp fixedTime() { return {"3/3/2009", "6:01:02 PM"}; }

// The steady clock's tick count is joined with a process-wide atomic counter, so two folders made
// in the same tick, or from several threads, still get distinct names.
ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path dir =
      fs::temp_directory_path() / ("brimwell-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(dir);
  path_ = utf8Of(dir);
  watchFolder(path_);
}

ScratchDir::~ScratchDir() {
  // Leftovers are looked for before anything is removed. Adding the owner's permissions back lets
  // remove_all go into a folder left without them. Both calls take an error_code, so the
  // destructor doesn't throw.
  lookForLeftovers(path_);
  std::error_code ec;
  fs::permissions(pathOf(path_), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(pathOf(path_), ec);
}

std::string ScratchDir::operator/(std::string_view name) const { return path_ + kPathSeparator + std::string(name); }

// Lays out a demo game and an app folder holding the demo catalogue, side by side in this object's
// scratch folder. EXPECT lets construction finish even if either step fails.
DemoInstall::DemoInstall() {
  where.appDir = scratch / "app";
  where.gameDir = scratch / "game";
  EXPECT_TRUE(demo::makeGame(where.gameDir).ok());
  EXPECT_TRUE(demo::makeCatalogue(where.appDir, demo::catalogueFiles()).ok());
}

// Backslashes are doubled both in the key name and in the value, as the registry file's escaping
// requires, so C:\Games is written as C:\\Games.
std::string wineSystemReg(std::string_view windowsPath) {
  std::string escaped;
  for (char c : windowsPath) escaped += c == '\\' ? "\\\\" : std::string(1, c);
  return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n"
         "[Software\\\\Codemasters\\\\Worms 4 Mayhem] 1700000000\n"
         "\"InstallDir\"=\"" +
         escaped + "\"\n";
}

#ifndef _WIN32
// dosdevices/c: is a relative link to ../drive_c, so a C: path maps into drive_c.
// create_directory_symlink throws if c: already exists.
void makeWinePrefix(const std::string& prefix, std::string_view systemReg) {
  writeFile(prefix + "/system.reg", systemReg);
  fs::create_directories(pathOf(prefix + "/drive_c"));
  fs::create_directories(pathOf(prefix + "/dosdevices"));
  fs::create_directory_symlink("../drive_c", pathOf(prefix + "/dosdevices/c:"));
}
#endif

// Runs AddHat with a default InstallObserver and the fixed timestamp, on whatever file system the
// test passes, such as a faulty one.
Result<InstallOutcome> installQuietly(const Locations& where, const std::vector<std::string>& selection,
                                      FileSystem& fs) {
  InstallObserver quiet;
  return AddHat(fs, where, selection, quiet, fixedTime);
}

// Indexed by the Op's value, so this list must keep the order of Op's enumerators, with one name
// each.
const char* opName(Op op) {
  static const char* kNames[] = {"query",
                                 "open",
                                 "read",
                                 "write",
                                 "flush",
                                 "close",
                                 "size",
                                 "truncate",
                                 "replace",
                                 "remove",
                                 "list",
                                 "read link",
                                 "identity",
                                 "flush folder",
                                 "check for holders of",
                                 "ask for the free space of",
                                 "link"};
  return kNames[static_cast<int>(op)];
}

// Every operation counts, failing or not. The failAt-th call fails, and so does any call the rule
// matches. With failAt 3, a query, an open and then a read make the read fail. The name and path
// are kept for the message.
bool FaultyFileSystem::shouldFail(Op op, const std::string& path) {
  if (++count_ != failAt_ && !(rule_ && rule_(op, path))) return false;
  failed_ = std::string(opName(op)) + " " + path;
  return true;
}

// With crash_ set, outside Windows, the process kills itself with SIGKILL, which can't be caught,
// so no cleanup code runs.
Status FaultyFileSystem::injectedFailure() {
#ifndef _WIN32
  if (crash_) ::raise(SIGKILL);
#endif
  return Status::failure("injected failure: " + failed_);
}

namespace {

// Wraps a real open file so each of its operations also passes through the owner's count and rule.
class FaultyFile final : public OpenFile {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<OpenFile> real, std::string path)
      : owner_(owner), real_(std::move(real)), path_(std::move(path)) {}

  Result<std::size_t> read(char* buffer, std::size_t size) override {
    if (owner_.shouldFail(Op::Read, path_)) return owner_.injectedFailure();
    return real_->read(buffer, size);
  }
  Status write(const char* data, std::size_t size) override {
    if (owner_.shouldFail(Op::Write, path_)) {
      // A failing disk leaves part of any write behind; a killed process
      // only part of a large one, since the system copies a small write whole.
      if (!owner_.crashes() || size > FaultyFileSystem::kSmallWrite) real_->write(data, size / 2);
      return owner_.injectedFailure();
    }
    return real_->write(data, size);
  }
  Status flush() override {
    // A flush never reaches the real file, even when it doesn't fail; it only counts and may fail.
    if (owner_.shouldFail(Op::Flush, path_)) return owner_.injectedFailure();
    return Status::success();
  }
  Status close() override {
    // The real file is closed before the fault is checked, so an injected close failure still
    // leaves the handle closed.
    Status closed = real_->close();
    if (owner_.shouldFail(Op::Close, path_)) return owner_.injectedFailure();
    return closed;
  }
  Result<std::uint64_t> size() override {
    if (owner_.shouldFail(Op::Size, path_)) return owner_.injectedFailure();
    return real_->size();
  }
  Status truncate(std::uint64_t size) override {
    if (owner_.shouldFail(Op::Truncate, path_)) return owner_.injectedFailure();
    return real_->truncate(size);
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<OpenFile> real_;
  std::string path_;
};

}  // namespace

Result<PathKind> FaultyFileSystem::query(const std::string& path) {
  if (shouldFail(Op::Query, path)) return injectedFailure();
  return real_.query(path);
}

Result<bool> FaultyFileSystem::isReadOnly(const std::string& path) {
  // isReadOnly is counted and matched as a query.
  if (shouldFail(Op::Query, path)) return injectedFailure();
  return real_.isReadOnly(path);
}

// The open itself counts once. A failed real open is passed back as it is, and a good one is
// wrapped so its reads and writes count too.
Result<std::unique_ptr<OpenFile>> FaultyFileSystem::open(const std::string& path, OpenMode mode) {
  if (shouldFail(Op::Open, path)) return injectedFailure();
  auto file = real_.open(path, mode);
  if (!file) return file.status();
  return std::unique_ptr<OpenFile>(new FaultyFile(*this, std::move(*file), path));
}

Status FaultyFileSystem::replace(const std::string& from, const std::string& to) {
  // Replace and link are matched on their destination, so a rule naming a path catches the step
  // that writes to it.
  if (shouldFail(Op::Replace, to)) return injectedFailure();
  return real_.replace(from, to);
}

// Folder flushes are not passed on, never fail, and don't count.
void FaultyFileSystem::flushFolder(const std::string&) {}

Status FaultyFileSystem::remove(const std::string& path) {
  if (shouldFail(Op::Remove, path)) return injectedFailure();
  return real_.remove(path);
}

Result<std::vector<DirEntry>> FaultyFileSystem::list(const std::string& dir) {
  if (shouldFail(Op::List, dir)) return injectedFailure();
  return real_.list(dir);
}

Result<std::string> FaultyFileSystem::readLink(const std::string& path) {
  if (shouldFail(Op::ReadLink, path)) return injectedFailure();
  return real_.readLink(path);
}

Result<std::string> FaultyFileSystem::identity(const std::string& path) {
  if (shouldFail(Op::Identity, path)) return injectedFailure();
  return real_.identity(path);
}

Status FaultyFileSystem::checkReplaceable(const std::string& path) {
  if (shouldFail(Op::Probe, path))
    return Status::failure(injectedFailure().message() + ": it is in use by another program");
  return real_.checkReplaceable(path);
}

Status FaultyFileSystem::link(const std::string& existing, const std::string& newName) {
  if (shouldFail(Op::Link, newName)) return injectedFailure();
  return real_.link(existing, newName);
}

Result<FileSystem::FreeSpace> FaultyFileSystem::freeSpace(const std::string& folder) {
  if (shouldFail(Op::Space, folder)) return injectedFailure();
  auto real = real_.freeSpace(folder);
  // With freeSpace_ set, the real answer keeps its other fields but reports that many free bytes.
  if (real && freeSpace_) real->bytes = *freeSpace_;
  return real;
}

// Only arithmetic on the path, nothing that could fail on a disk.
Result<std::string> FaultyFileSystem::absolutePath(const std::string& path) { return real_.absolutePath(path); }

namespace {

// Backslashes become slashes and trailing slashes are dropped, but a lone "/" stays: "a\b\"
// becomes "a/b".
std::string normalised(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Splits on slashes and drops empty names, so "//a//b/" gives {a, b}. "." and ".." are kept for
// resolve.
std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  for (char c : path) {
    if (c == '/') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

// A read-only file over held bytes. With largeSize set, it is a file of that size whose every byte
// is fill, with nothing held in memory.
class FakeFile final : public OpenFile {
 public:
  FakeFile(std::string content, std::uint64_t largeSize, char fill)
      : content_(std::move(content)), largeSize_(largeSize), fill_(fill) {}
  Result<std::size_t> read(char* buffer, std::size_t size) override {
    const std::uint64_t total = largeSize_ ? largeSize_ : content_.size();
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, total - at_));
    if (largeSize_)
      std::fill_n(buffer, n, fill_);
    else
      std::copy_n(content_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }
  Status write(const char*, std::size_t) override { return Status::failure("the fake file system is read-only"); }
  Status flush() override { return Status::success(); }
  Status close() override { return Status::success(); }
  Result<std::uint64_t> size() override { return largeSize_ ? largeSize_ : content_.size(); }
  Status truncate(std::uint64_t) override { return Status::failure("the fake file system is read-only"); }

 private:
  std::string content_;
  std::uint64_t largeSize_;
  char fill_;
  std::uint64_t at_ = 0;
};

}  // namespace

// Adds each folder on the way, so "/a/b" makes "/a" and "/a/b". try_emplace leaves nodes that
// already exist as they are.
void FakeFileSystem::addFolder(const std::string& path) {
  std::string at;
  for (const std::string& name : namesOf(normalised(path))) {
    at += "/" + name;
    nodes_.try_emplace(at);
  }
}

void FakeFileSystem::addFile(const std::string& path, std::string content) {
  const std::string p = normalised(path);
  // The parent folders are made first, so a file can be added at any depth in one call.
  addFolder(p.substr(0, p.find_last_of('/')));
  Node& node = nodes_[p];
  node.kind = PathKind::File;
  node.content = std::move(content);
}

void FakeFileSystem::addLargeFile(const std::string& path, std::uint64_t size, char fill) {
  addFile(path, "");
  Node& node = nodes_[normalised(path)];
  node.largeSize = size;
  node.fill = fill;
}

void FakeFileSystem::addLink(const std::string& path, std::string target) {
  const std::string p = normalised(path);
  addFolder(p.substr(0, p.find_last_of('/')));
  Node& node = nodes_[p];
  node.kind = PathKind::Other;
  node.isLink = true;
  node.linkTarget = std::move(target);
}

// Walks from the root one name at a time. At a link, the target is taken relative to the link's
// folder unless it starts with "/", the rest of the path is appended, and the result is resolved
// afresh: "/g/l/x" with l pointing to "d" becomes "/g/d/x". A missing name, or more than 40 hops,
// gives no result.
std::optional<std::string> FakeFileSystem::resolve(const std::string& path, int hops) const {
  if (hops > 40) return std::nullopt;
  std::string at;
  const std::vector<std::string> names = namesOf(normalised(path));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == ".") continue;
    if (names[i] == "..") {
      // ".." cuts the last name off the path built so far; above the root, it stays at the root.
      at = at.substr(0, at.find_last_of('/') == std::string::npos ? 0 : at.find_last_of('/'));
      continue;
    }
    at += "/" + names[i];
    auto node = nodes_.find(at);
    if (node == nodes_.end()) return std::nullopt;
    if (node->second.isLink) {
      const std::string& t = node->second.linkTarget;
      std::string rest;
      for (std::size_t j = i + 1; j < names.size(); ++j) rest += "/" + names[j];
      std::string parent = at.substr(0, at.find_last_of('/'));
      return resolve((t.starts_with("/") ? t : parent + "/" + t) + rest, hops + 1);
    }
  }
  // A path of no names, or one that climbs back to the root, resolves to "/".
  return at.empty() ? "/" : at;
}

Result<PathKind> FakeFileSystem::query(const std::string& path) {
  auto real = resolve(path);
  if (!real) return PathKind::Missing;
  // The root has no node of its own and counts as a folder.
  if (*real == "/") return PathKind::Directory;
  return nodes_.at(*real).kind;
}

Result<bool> FakeFileSystem::isReadOnly(const std::string&) { return true; }

Result<std::unique_ptr<OpenFile>> FakeFileSystem::open(const std::string& path, OpenMode mode) {
  if (mode != OpenMode::Read) return Status::failure("the fake file system is read-only: " + path);
  auto real = resolve(path);
  // Links are already followed here, so only a path ending at a file node opens.
  if (!real || *real == "/" || nodes_.at(*real).kind != PathKind::File) return Status::failure("can't open " + path);
  const Node& node = nodes_.at(*real);
  // The file gets its own copy of the content.
  return std::unique_ptr<OpenFile>(new FakeFile(node.content, node.largeSize, node.fill));
}

Status FakeFileSystem::replace(const std::string&, const std::string& to) {
  return Status::failure("the fake file system is read-only: " + to);
}

void FakeFileSystem::flushFolder(const std::string&) {}

Status FakeFileSystem::remove(const std::string& path) {
  return Status::failure("the fake file system is read-only: " + path);
}

Result<std::vector<DirEntry>> FakeFileSystem::list(const std::string& dir) {
  auto real = resolve(dir);
  // Lists the direct children of the resolved folder by prefix. With "/g/" as the prefix, "/g/a"
  // is listed as a and "/g/a/b" is not. Links are listed as not files.
  if (!real || (*real != "/" && nodes_.at(*real).kind != PathKind::Directory))
    return Status::failure("can't open the folder " + dir);
  const std::string below = *real == "/" ? "/" : *real + "/";
  std::vector<DirEntry> entries;
  for (const auto& [p, node] : nodes_)
    if (p.starts_with(below) && p.find('/', below.size()) == std::string::npos)
      entries.push_back({p.substr(below.size()), node.kind == PathKind::File});
  return entries;
}

Result<std::string> FakeFileSystem::readLink(const std::string& path) {
  std::string p = normalised(path);
  // Only the parent is resolved, so the link itself is read rather than followed. The root, and
  // anything that isn't a link, give an empty target.
  if (p == "/") return std::string();
  std::size_t cut = p.find_last_of('/');
  auto parent = resolve(cut == 0 ? "/" : p.substr(0, cut));
  if (!parent) return Status::failure("can't look at " + path);
  auto node = nodes_.find((*parent == "/" ? "" : *parent) + p.substr(cut));
  if (node == nodes_.end()) return Status::failure("can't look at " + path);
  return node->second.isLink ? node->second.linkTarget : std::string();
}

Result<std::string> FakeFileSystem::identity(const std::string& path) {
  // The identity is the path with all links followed, so two paths that reach one node share it.
  auto real = resolve(path);
  if (!real) return Status::failure("can't look at " + path);
  return *real;
}

Result<std::string> FakeFileSystem::absolutePath(const std::string& path) {
  // A relative path is placed under a made-up "/cwd" folder, without resolving links or dots.
  return path.starts_with("/") ? path : "/cwd/" + path;
}

}  // namespace brimwell::test

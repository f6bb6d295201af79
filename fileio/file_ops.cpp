// Safe writes and copies: a temporary file named for the process and call
// beside the target, written, flushed and moved over it; leftovers of ended
// runs removed; whole-file reads.
#include "fileio/file_ops.h"

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <limits>
#include <new>
#include <stdexcept>
#include <optional>
#include <random>

#include "fileio/ascii_text.h"
#include "fileio/large_memory.h"
#include "fileio/paths.h"
#include "fileio/processes.h"

namespace brimwell {
namespace {

constexpr std::size_t kChunkSize = 1 << 20;

// The chunk buffer of this thread, kept from call to call: a fresh megabyte
// for every file (allocated, cleared and freed again) costs noticeably when
// many small files are copied, most of all under Wine. A chunk only lives from
// one read to the append or write that follows it, and no progress report
// falls in between, so a nested use (a window that reads a picture while it
// shows progress) never finds a chunk in use.
char* chunkBuffer() {
  thread_local std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  return buffer.get();
}

// The open file's bytes, read straight into the one buffer of the size the
// file had when it was opened (no copy through a chunk); what it has grown
// by since is appended, up to `limit` bytes in all (past it, `tooLong` with
// the size reached).
template <class TooLong>
Result<std::string> readOpenedFile(OpenFile& file, std::uint64_t expected, std::uint64_t limit, TooLong&& tooLong) {
  std::string content;
  content.reserve(static_cast<std::size_t>(expected));
  preferLargePages(content.data(), content.capacity());
  content.resize(static_cast<std::size_t>(expected));
  std::size_t done = 0;
  while (done < content.size()) {
    constexpr std::size_t kLargestRead = std::size_t{1} << 26;  // each read a size every system takes
    auto got = file.read(content.data() + done, std::min(content.size() - done, kLargestRead));
    if (!got) return got.status();
    if (*got == 0) break;
    done += *got;
  }
  if (done < content.size()) {  // it shrank
    content.resize(done);
    return content;
  }
  char* chunk = chunkBuffer();
  for (;;) {
    auto got = file.read(chunk, kChunkSize);
    if (!got) return got.status();
    if (*got == 0) break;
    if (*got > limit - content.size()) return tooLong(content.size() + *got);  // it grew
    content.append(chunk, *got);
  }
  return content;
}

// A failure of the temporary file, told as one of the file it stands in
// for: the player knows the target, and a missing folder is named as such.
Status failureOfTarget(FileSystem& fs, const Status& failure, const std::string& temp, const std::string& target) {
  const std::string folder(folderOf(target));
  if (!folder.empty()) {
    auto kind = fs.query(folder);
    if (kind && *kind == PathKind::Missing)
      return Status::failure("Can't write " + target + ": the folder " + folder + " does not exist");
  }
  std::string message = failure.message();
  for (std::size_t at = 0; (at = message.find(temp, at)) != std::string::npos; at += target.size())
    message.replace(at, temp.size(), target);
  return Status::failure(message);
}

// "512 bytes", "64 KB", "3 GB": rounded up, so that a file over a cap
// never reads as the cap itself.
std::string sizeText(std::uint64_t bytes) {
  constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  int unit = 0;
  std::uint64_t scale = 1024;
  while (unit < 3 && bytes / scale >= 1024) {
    ++unit;
    scale *= 1024;
  }
  return std::to_string(bytes / scale + (bytes % scale != 0)) + " " + kUnits[unit];
}

Status tooLarge(const std::string& path, std::uint64_t size, FileSizeCap cap) {
  return Status::failure(path + " is " + sizeText(size) + ", too large for " + std::string(cap.kind) +
                         ", which holds at most " + sizeText(cap.bytes) +
                         ", so Brimwell did not read it. Check that it is the right file.");
}

// Reads until `size` bytes are in or the file ends.
Result<std::size_t> readFull(OpenFile& file, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    auto got = file.read(buffer + done, size - done);
    if (!got) return got.status();
    if (*got == 0) break;
    done += *got;
  }
  return done;
}

// Writes through `body` into `file`, just created as `path`, and flushes
// it; removed on failure.
template <class WriteBody>
Status writeOpened(FileSystem& fs, const std::string& path, OpenFile& file, WriteBody&& body) {
  Status written = body(file);
  if (written) written = file.flush();
  Status closed = file.close();
  if (written) written = closed;
  if (!written) fs.remove(path);  // best effort: the first error is the one to report
  return written;
}

// Writes through `body` into the new file `path`, flushed; removed on failure.
// A name that is taken already (even by a link) is never opened.
template <class WriteBody>
Status writeFlushed(FileSystem& fs, const std::string& path, WriteBody&& body) {
  auto file = fs.open(path, OpenMode::CreateNew);
  if (!file) return file.status();
  return writeOpened(fs, path, **file, body);
}

// Whether anything has the name `path`, a link included (looked at, not
// followed): a link's own name is all readLink needs to exist.
bool nameIsTaken(FileSystem& fs, const std::string& path) { return fs.readLink(path).ok(); }

// A new temporary beside `target`, whose path it sets. A name found taken
// (something planted there, or a leftover) is left alone, and another one
// is drawn.
Result<std::unique_ptr<OpenFile>> createTemporary(FileSystem& fs, const std::string& target, std::string& temp) {
  constexpr int kNamesTried = 4;
  Result<std::unique_ptr<OpenFile>> file = Status::failure("no name tried");
  for (int tried = 0; tried < kNamesTried; ++tried) {
    temp = temporaryPathFor(target);
    file = fs.open(temp, OpenMode::CreateNew);
    if (file || !nameIsTaken(fs, temp)) break;
  }
  return file;
}

// writeFlushed into a new temporary beside `target`, whose path it sets.
template <class WriteBody>
Status writeFlushedTemporary(FileSystem& fs, const std::string& target, std::string& temp, WriteBody&& body) {
  auto file = createTemporary(fs, target, temp);
  if (!file) return file.status();
  return writeOpened(fs, temp, **file, body);
}

// Writes through `body` into a new temporary beside `target`, whose path it
// sets, and hands it over open and unflushed in `file`; on failure it is
// closed and removed.
template <class WriteBody>
Status writeUnflushed(FileSystem& fs, const std::string& target, std::string& temp, std::unique_ptr<OpenFile>& file,
                      WriteBody&& body) {
  auto created = createTemporary(fs, target, temp);
  if (!created) return created.status();
  if (Status written = body(**created); !written) {
    (*created)->close();
    fs.remove(temp);  // best effort: the first error is the one to report
    return written;
  }
  file = std::move(*created);
  return Status::success();
}

// Writes everything to a temporary file beside `target`, flushes it, moves
// it over `target` and flushes the folder. On any failure the temporary
// file is removed and the target is left as it was.
template <class WriteBody>
Status replaceThroughTemporary(FileSystem& fs, const std::string& target, WriteBody&& body) {
  std::string temp;
  Status written = writeFlushedTemporary(fs, target, temp, body);
  if (!written) return failureOfTarget(fs, written, temp, target);
  written = fs.replace(temp, target);
  if (written) {
    fs.flushFolder(std::string(folderOf(target)));
    return written;
  }
  fs.remove(temp);  // best effort: the first error is the one to report
  return failureOfTarget(fs, written, temp, target);
}

// The body that writes `pieces` one after the other.
auto piecesWriter(const std::vector<std::string_view>& pieces) {
  return [&pieces](OpenFile& out) {
    for (std::string_view piece : pieces)
      if (Status s = out.write(piece.data(), piece.size()); !s) return s;
    return Status::success();
  };
}

// Copies `source` through `write` (writeFlushed or replaceThroughTemporary,
// given the body that writes the copy), a chunk at a time, following it
// with `progress`.
template <class Write>
Status copyThrough(FileSystem& fs, const std::string& source, const CopyProgress& progress, Write&& write) {
  auto in = fs.open(source, OpenMode::Read);
  if (!in) return in.status();
  auto total = (*in)->size();
  if (!total) {
    (*in)->close();
    return total.status();
  }
  Status copied = write([&](OpenFile& out) {
    if (progress) progress(copyPercent(0, *total));
    char* chunk = chunkBuffer();
    std::uint64_t done = 0;
    for (;;) {
      auto got = (*in)->read(chunk, kChunkSize);
      if (!got) return got.status();
      if (*got == 0) break;
      if (Status s = out.write(chunk, *got); !s) return s;
      done += *got;
      if (progress) progress(copyPercent(done, *total));
    }
    return Status::success();
  });
  Status closed = (*in)->close();
  return copied ? closed : copied;
}

constexpr std::string_view kJobMark = "-job";

// The longest file name (not path) the disks we run on take, in bytes:
// 255 on Linux, and Wine's names are Linux names in UTF-8.
constexpr std::size_t kLongestFileName = 255;

thread_local int jobsOnThisThread = 0;

struct TemporaryStamp {
  std::optional<unsigned long> writer;  // none: written by an older version of the program
  bool job = false;
};

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// What the name of a temporary file says about the one who wrote it:
// "<name>.<process>-<call>-<random>[-job].brimwell-tmp" (older versions
// wrote no random part).
TemporaryStamp stampOf(std::string_view name) {
  if (!name.ends_with(kTemporarySuffix)) return {};
  name.remove_suffix(kTemporarySuffix.size());
  TemporaryStamp stamp;
  if (name.ends_with(kJobMark)) {
    name.remove_suffix(kJobMark.size());
    stamp.job = true;
  }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view text = name.substr(dot + 1);
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos || !isDigits(text.substr(0, dash)) || dash > 10) return {};
  std::string_view rest = text.substr(dash + 1);
  const std::size_t secondDash = rest.find('-');
  if (!isDigits(rest.substr(0, secondDash))) return {};
  if (secondDash != std::string_view::npos) {
    std::string_view random = rest.substr(secondDash + 1);
    if (random.empty() || random.size() > 16 || random.find_first_not_of("0123456789abcdef") != std::string_view::npos)
      return {};
  }
  unsigned long id = 0;
  for (char c : text.substr(0, dash)) id = id * 10 + static_cast<unsigned long>(c - '0');
  stamp.writer = id;
  return stamp;
}

// 64 bits no one outside this process can guess, as hexadecimal digits: a
// temporary's name can't be foreseen and taken first.
std::string unguessablePart() {
  std::uint64_t bits = 0;
  try {
    std::random_device device;
    bits = (std::uint64_t{device()} << 32) ^ device();
  } catch (const std::exception&) {
    // No source of randomness: the name is still unique, only foreseeable,
    // and a name taken already is never opened.
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (char& c : text) {
    c = kDigits[bits & 15];
    bits >>= 4;
  }
  return text;
}

// The first `size` bytes of a UTF-8 name, not cutting a character in two.
std::string_view cutName(std::string_view name, std::size_t size) {
  if (name.size() <= size) return name;
  while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) --size;
  return name.substr(0, size);
}

}  // namespace

Status checkNotReadOnly(FileSystem& fs, const std::string& path) {
  auto readOnly = fs.isReadOnly(path);
  if (!readOnly) return readOnly.status();
  if (*readOnly)
    return Status::failure(path +
                           " is read-only, so Brimwell can't change it. Clear its read-only "
                           "setting (in the file's properties) and try again.");
  return Status::success();
}

std::string temporaryPathFor(const std::string& target) {
  static std::atomic<unsigned long> calls{0};
  const std::string stamp = "." + std::to_string(currentProcessId()) + "-" + std::to_string(++calls) + "-" +
                            unguessablePart() + std::string(jobsOnThisThread > 0 ? kJobMark : "") +
                            std::string(kTemporarySuffix);
  const std::string_view name = fileNameOf(target);
  const std::string_view folder = std::string_view(target).substr(0, target.size() - name.size());
  const std::size_t room = kLongestFileName > stamp.size() ? kLongestFileName - stamp.size() : 0;
  return std::string(folder) + std::string(cutName(name, room)) + stamp;
}

JobOnThisThread::JobOnThisThread() { ++jobsOnThisThread; }
JobOnThisThread::~JobOnThisThread() { --jobsOnThisThread; }

std::string targetOfTemporary(std::string_view path) {
  if (!stampOf(path).writer) return {};
  path.remove_suffix(kTemporarySuffix.size());
  if (path.ends_with(kJobMark)) path.remove_suffix(kJobMark.size());
  return std::string(path.substr(0, path.rfind('.')));
}

bool isTemporaryNameOf(std::string_view name, std::string_view targetName) {
  const std::string cut = targetOfTemporary(name);
  return !cut.empty() && cut.size() <= targetName.size() &&
         equalsIgnoringAsciiCase(cut, targetName.substr(0, cut.size()));
}

void removeLeftoverTemporaries(FileSystem& fs, const std::string& folder) {
  auto listed = fs.list(folder);
  if (!listed) return;
  const unsigned long self = currentProcessId();
  for (const DirEntry& e : *listed) {
    // Not only files: a link planted at a temporary's name goes too (as a
    // link: removing a name never follows it).
    const TemporaryStamp stamp = stampOf(e.name);
    if (!stamp.writer && !std::string_view(e.name).ends_with(kTemporarySuffix)) continue;
    const bool otherJob = stamp.job && jobsOnThisThread > 0;
    if (stamp.writer && *stamp.writer != self && !otherJob && processIsRunning(*stamp.writer))
      continue;  // written outside a job by a process that still runs: maybe in use
    fs.remove(folder + kPathSeparator + e.name);
  }
}

Status checkCanWriteIn(FileSystem& fs, const std::string& folder) {
  auto kind = fs.query(folder);
  if (!kind) return kind.status();
  if (*kind == PathKind::Missing)
    return Status::failure("The folder " + folder +
                           " does not exist. Check that the game's folder is "
                           "right, or repair the game's installation.");
  if (*kind != PathKind::Directory) return Status::failure(folder + " is not a folder.");
  auto readOnly = fs.isReadOnly(folder);
  if (!readOnly) return readOnly.status();
  if (*readOnly)
    return Status::failure("The folder " + folder +
                           " is read-only, so Brimwell can't write there. "
                           "Clear its read-only setting and try again.");
  std::string probe;
  auto file = createTemporary(fs, folder + kPathSeparator + "write-test", probe);
  if (!file) return failureOfTarget(fs, file.status(), probe, folder);
  (*file)->close();
  fs.remove(probe);  // a probe left behind is removed as a leftover by the next run
  return Status::success();
}

int copyPercent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 100;
  const double percent = std::floor(static_cast<double>(done) / static_cast<double>(total) * 100.0);
  if (percent < 0) return 0;
  if (percent > 100) return 100;
  return static_cast<int>(percent);
}

bool isFile(FileSystem& fs, const std::string& path) {
  auto kind = fs.query(path);
  return kind && *kind == PathKind::File;
}

Result<std::string> readWholeFile(FileSystem& fs, const std::string& path) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  auto size = (*file)->size();
  const std::uint64_t expected = size && *size < (std::uint64_t{1} << 31) ? *size : 0;
  auto content = readOpenedFile(**file, expected, std::numeric_limits<std::uint64_t>::max(), [](std::uint64_t) {
    return Status::success();
  });
  Status closed = (*file)->close();
  if (!content) return content;
  if (!closed) return closed;
  return content;
}

Result<std::string> readWholeFile(FileSystem& fs, const std::string& path, FileSizeCap cap) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  auto read = [&]() -> Result<std::string> {
    auto size = (*file)->size();
    if (!size) return size.status();
    if (*size > cap.bytes) return tooLarge(path, *size, cap);
    const Status noRoom = Status::failure("There is not enough memory to read " + path + " (" + sizeText(*size) +
                                          "). Close other programs and try again.");
    std::string content;
    if (*size > content.max_size()) return noRoom;
    try {
      return readOpenedFile(**file, *size, cap.bytes,
                            [&](std::uint64_t grownTo) { return tooLarge(path, grownTo, cap); });
    } catch (const std::bad_alloc&) {
      return noRoom;
    } catch (const std::length_error&) {
      return noRoom;
    }
  };
  auto content = read();
  Status closed = (*file)->close();
  if (!content) return content;
  if (!closed) return closed;
  return content;
}

Result<bool> filesHaveSameBytes(FileSystem& fs, const std::string& a, const std::string& b) {
  for (const std::string* path : {&a, &b}) {
    auto kind = fs.query(*path);
    if (!kind) return kind.status();
    if (*kind != PathKind::File) return false;
  }
  auto first = fs.open(a, OpenMode::Read);
  if (!first) return first.status();
  auto second = fs.open(b, OpenMode::Read);
  if (!second) {
    (*first)->close();
    return second.status();
  }
  auto compare = [&]() -> Result<bool> {
    auto firstSize = (*first)->size();
    if (!firstSize) return firstSize.status();
    auto secondSize = (*second)->size();
    if (!secondSize) return secondSize.status();
    if (*firstSize != *secondSize) return false;
    // The first file's chunks go into this thread's buffer, the second's into one of their own.
    char* chunk = chunkBuffer();
    std::string other(kChunkSize, '\0');
    for (;;) {
      auto got = readFull(**first, chunk, kChunkSize);
      if (!got) return got.status();
      auto gotOther = readFull(**second, other.data(), kChunkSize);
      if (!gotOther) return gotOther.status();
      if (*got != *gotOther || std::string_view(chunk, *got) != std::string_view(other.data(), *got)) return false;
      if (*got < kChunkSize) return true;
    }
  };
  auto same = compare();
  Status closedFirst = (*first)->close();
  Status closedSecond = (*second)->close();
  if (!same) return same;
  if (!closedFirst) return closedFirst;
  if (!closedSecond) return closedSecond;
  return same;
}

Result<bool> fileHoldsBytes(FileSystem& fs, const std::string& path, std::string_view bytes) {
  auto kind = fs.query(path);
  if (!kind) return kind.status();
  if (*kind != PathKind::File) return false;
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  auto compare = [&]() -> Result<bool> {
    auto size = (*file)->size();
    if (!size) return size.status();
    if (*size != bytes.size()) return false;
    char* chunk = chunkBuffer();
    for (std::size_t at = 0;;) {
      auto got = readFull(**file, chunk, kChunkSize);
      if (!got) return got.status();
      if (*got > bytes.size() - at || std::string_view(chunk, *got) != bytes.substr(at, *got)) return false;
      at += *got;
      if (*got < kChunkSize) return at == bytes.size();
    }
  };
  auto same = compare();
  Status closed = (*file)->close();
  if (!same) return same;
  if (!closed) return closed;
  return same;
}

Status writeFileSafely(FileSystem& fs, const std::string& target, const std::vector<std::string_view>& pieces) {
  return replaceThroughTemporary(fs, target, piecesWriter(pieces));
}

Status writeFlushedFile(FileSystem& fs, const std::string& path, const std::vector<std::string_view>& pieces) {
  return writeFlushed(fs, path, piecesWriter(pieces));
}

Status copyToFlushedFile(FileSystem& fs, const std::string& source, const std::string& path,
                         const CopyProgress& progress) {
  return copyThrough(fs, source, progress, [&](auto&& body) { return writeFlushed(fs, path, body); });
}

Status writeUnflushedTemporary(FileSystem& fs, const std::string& target, std::string& temp,
                               std::unique_ptr<OpenFile>& file, const std::vector<std::string_view>& pieces) {
  return writeUnflushed(fs, target, temp, file, piecesWriter(pieces));
}

Status copyToUnflushedTemporary(FileSystem& fs, const std::string& source, const std::string& target,
                                std::string& temp, std::unique_ptr<OpenFile>& file, const CopyProgress& progress) {
  temp.clear();
  return copyThrough(fs, source, progress,
                     [&](auto&& body) { return writeUnflushed(fs, target, temp, file, body); });
}

Status flushTemporary(FileSystem& fs, const std::string& temp, std::unique_ptr<OpenFile> file) {
  Status flushed = file->flush();
  Status closed = file->close();
  if (flushed) flushed = closed;
  if (!flushed) fs.remove(temp);  // best effort: the first error is the one to report
  return flushed;
}

Status copyFileSafely(FileSystem& fs, const std::string& source, const std::string& target,
                      const CopyProgress& progress) {
  return copyThrough(fs, source, progress, [&](auto&& body) { return replaceThroughTemporary(fs, target, body); });
}

Status appendToFile(FileSystem& fs, const std::string& path, std::string_view data) {
  auto file = fs.open(path, OpenMode::Append);
  if (!file) return file.status();
  // A record is whole or absent: a write that fails halfway is cut off again.
  auto before = (*file)->size();
  if (!before) {
    (*file)->close();
    return before.status();
  }
  Status written = (*file)->write(data.data(), data.size());
  if (!written) (*file)->truncate(*before);
  Status closed = (*file)->close();
  return written ? closed : written;
}

Status createEmptyFile(FileSystem& fs, const std::string& path) {
  auto file = fs.open(path, OpenMode::Append);
  if (!file) return file.status();
  return (*file)->close();
}

}  // namespace brimwell

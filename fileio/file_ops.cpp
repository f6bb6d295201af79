#include "fileio/file_ops.h"

#include <cmath>
#include <memory>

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

// Writes everything to a temporary file beside `target`, flushes it and
// moves it over `target`. On any failure the temporary file is removed and
// the target is left as it was.
template <class WriteBody>
Status replaceThroughTemporary(FileSystem& fs, const std::string& target, WriteBody&& body) {
  const std::string temp = temporaryPathFor(target);
  auto file = fs.open(temp, OpenMode::Truncate);
  if (!file) return file.status();

  Status written = body(**file);
  if (written) written = (*file)->flush();
  Status closed = (*file)->close();
  if (written) written = closed;
  if (written) written = fs.replace(temp, target);
  if (!written) fs.remove(temp);  // best effort: the first error is the one to report
  return written;
}

}  // namespace

Status checkNotReadOnly(FileSystem& fs, const std::string& path) {
  auto readOnly = fs.isReadOnly(path);
  if (!readOnly) return readOnly.status();
  if (*readOnly)
    return Status::failure(path + " is read-only, so Brimwell can't change it. Clear its read-only "
                           "setting (in the file's properties) and try again.");
  return Status::success();
}

std::string temporaryPathFor(const std::string& target) { return target + ".brimwell-tmp"; }

int copyPercent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 100;
  const double percent = std::floor(static_cast<double>(done) / static_cast<double>(total) * 100.0);
  if (percent < 0) return 0;
  if (percent > 100) return 100;
  return static_cast<int>(percent);
}

Result<std::string> readWholeFile(FileSystem& fs, const std::string& path) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  std::string content;
  auto size = (*file)->size();
  if (size && *size < (std::uint64_t{1} << 31)) content.reserve(static_cast<std::size_t>(*size));
  char* chunk = chunkBuffer();
  for (;;) {
    auto got = (*file)->read(chunk, kChunkSize);
    if (!got) {
      (*file)->close();
      return got.status();
    }
    if (*got == 0) break;
    content.append(chunk, *got);
  }
  Status closed = (*file)->close();
  if (!closed) return closed;
  return content;
}

Status writeFileSafely(FileSystem& fs, const std::string& target,
                       const std::vector<std::string_view>& pieces) {
  return replaceThroughTemporary(fs, target, [&](OpenFile& out) {
    for (std::string_view piece : pieces) {
      Status s = out.write(piece.data(), piece.size());
      if (!s) return s;
    }
    return Status::success();
  });
}

Status copyFileSafely(FileSystem& fs, const std::string& source, const std::string& target,
                      const CopyProgress& progress) {
  auto in = fs.open(source, OpenMode::Read);
  if (!in) return in.status();
  auto total = (*in)->size();
  if (!total) {
    (*in)->close();
    return total.status();
  }

  Status copied = replaceThroughTemporary(fs, target, [&](OpenFile& out) {
    if (progress) progress(copyPercent(0, *total));
    char* chunk = chunkBuffer();
    std::uint64_t done = 0;
    for (;;) {
      auto got = (*in)->read(chunk, kChunkSize);
      if (!got) return got.status();
      if (*got == 0) break;
      Status s = out.write(chunk, *got);
      if (!s) return s;
      done += *got;
      if (progress) progress(copyPercent(done, *total));
    }
    return Status::success();
  });
  Status closed = (*in)->close();
  return copied ? closed : copied;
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

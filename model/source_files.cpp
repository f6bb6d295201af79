/*
 * Reads a whole file under a byte bound, and turns a path that a model file names into one under
 * the model's folder, refusing any path that would lead out of it.
 */
#include "model/source_files.h"

#include <vector>

#include "fileio/paths.h"

namespace brimwell {

Result<std::string> readBoundedFile(FileSystem& fs, const std::string& path, std::uint64_t most) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  auto size = (*file)->size();
  // Every early return closes the file first.
  if (!size) {
    (*file)->close();
    return size.status();
  }
  if (*size > most) {
    (*file)->close();
    // Sizes are shown in whole megabytes: the file's size is rounded up and the bound's is rounded
    // down. A 70.2 MB file reads as 71, and a 64 MB bound as 64.
    return Status::failure(std::string(fileNameOf(path)) + " is " + std::to_string((*size + (1 << 20) - 1) >> 20) +
                           " MB; Brimwell reads such files of up to " + std::to_string(most >> 20) + " MB.");
  }
  std::string content(static_cast<std::size_t>(*size), '\0');
  std::size_t have = 0;
  // Read no more than the size said, even when the file grew since.
  while (have < content.size()) {
    auto got = (*file)->read(content.data() + have, content.size() - have);
    if (!got) {
      (*file)->close();
      return got.status();
    }
    // A read of 0 means the file ended early; content is then cut to what arrived.
    if (*got == 0) break;
    have += *got;
  }
  content.resize(have);
  // A failing close fails the whole read.
  if (Status closed = (*file)->close(); !closed) return closed;
  return content;
}

std::optional<std::string> pathInsideFolder(std::string_view folder, std::string_view relative) {
  // A leading separator marks an absolute path, and any colon marks a drive.
  if (relative.empty() || relative.front() == '/' || relative.front() == '\\' ||
      relative.find(':') != std::string_view::npos)
    return std::nullopt;
  std::string path(folder);
  std::size_t start = 0;
  // Looping while start equals the size still handles the last part, including an empty one after
  // a trailing separator.
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      // A separator goes in only between non-empty pieces, so an empty folder gives the relative
      // path itself. Empty and "." parts are dropped: "tex\\.\\a.png" in "hats" gives hats, tex
      // and a.png joined by kPathSeparator.
      if (!path.empty() && path.back() != '/' && path.back() != '\\') path += kPathSeparator;
      path += part;
    }
    start = end + 1;
  }
  return path;
}

}  // namespace brimwell

// Path lookup without regard to letter case, one folder at a time.
#include "fileio/letter_case_file_system.h"

#include <utility>

#include "fileio/ascii_text.h"
#include "fileio/paths.h"

namespace brimwell {
namespace {

// True when path is the folder or lies below it: "/games/a" is under "/games", "/gamesX/a" is not;
// the last test lets a folder given with a trailing separator match.
bool startsWithFolder(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || isPathSeparator(path[folder.size()]) || isPathSeparator(folder.back());
}

}  // namespace

LetterCaseFileSystem::LetterCaseFileSystem(FileSystem& inner, std::vector<std::string> asSpelled)
    : inner_(inner), asSpelled_(std::move(asSpelled)) {}

bool LetterCaseFileSystem::keptAsSpelled(const std::string& path) const {
  for (const std::string& folder : asSpelled_)
    if (startsWithFolder(path, folder)) return true;
  return false;
}

Result<std::string> LetterCaseFileSystem::resolve(const std::string& path) {
  // Nothing under these folders is looked up, so their files are never mixed up with a case
  // variant.
  if (keptAsSpelled(path)) return path;
  // One query first, so folders are listed only for a path that is missing as spelled.
  auto whole = inner_.query(path);
  if (!whole || *whole != PathKind::Missing) return path;  // there as spelled, or the real call will say why not

  // Holds the parts found so far, each followed by the separator the path had there, so resolved +
  // part is the next path to ask about.
  std::string resolved;
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !isPathSeparator(path[end])) ++end;
    const std::string part = path.substr(pos, end - pos);
    // Empty parts (from a leading or doubled separator), "." and ".." are copied unchanged.
    if (!part.empty() && part != "." && part != "..") {
      // Asking before listing lets a name that exists as spelled win over any case variant.
      auto kind = inner_.query(resolved + part);
      if (!kind || *kind == PathKind::Missing) {
        // The folder to list: "." before any part is resolved (a relative path), the root when
        // resolved is a lone separator, otherwise resolved without its trailing separator, so
        // "/games/" lists "/games".
        const std::string folder = resolved.empty()       ? "."
                                   : resolved.size() == 1 ? resolved
                                                          : resolved.substr(0, resolved.size() - 1);
        auto entries = inner_.list(folder);
        // A folder that can't be listed keeps the rest as spelled; the real call on it then
        // reports the failure.
        if (!entries) return resolved + path.substr(pos);
        std::vector<std::string> matches;
        for (const DirEntry& e : *entries)
          if (equalsIgnoringAsciiCase(e.name, part)) matches.push_back(e.name);
        if (matches.empty()) return resolved + path.substr(pos);  // a new name: written as spelled
        // "Data" and "DATA" both matching "data" are refused, naming the first two found.
        if (matches.size() > 1)
          return Status::failure("Can't tell which of \"" + matches[0] + "\" and \"" + matches[1] + "\" in " + folder +
                                 " is meant for " + part +
                                 ": the names differ only in letter case; rename or remove the one the game does "
                                 "not use");
        // The disk's spelling takes this part's place; the next part is looked up inside it.
        resolved += matches.front();
      } else {
        resolved += part;
      }
    } else {
      resolved += part;
    }
    // The separator is kept as written; after the last part pos passes path.size() and the loop
    // ends.
    if (end < path.size()) resolved += path[end];
    pos = end + 1;
  }
  return resolved;
}

Result<PathKind> LetterCaseFileSystem::query(const std::string& path) {
  auto real = resolve(path);
  if (!real) return real.status();
  return inner_.query(*real);
}

Result<bool> LetterCaseFileSystem::isReadOnly(const std::string& path) {
  auto real = resolve(path);
  if (!real) return real.status();
  return inner_.isReadOnly(*real);
}

Result<std::unique_ptr<OpenFile>> LetterCaseFileSystem::open(const std::string& path, OpenMode mode) {
  auto real = resolve(path);
  if (!real) return real.status();
  return inner_.open(*real, mode);
}

// Both ends are resolved, so a new `to` keeps its own name but lands in the folder as the disk
// spells it.
Status LetterCaseFileSystem::replace(const std::string& from, const std::string& to) {
  auto realFrom = resolve(from);
  if (!realFrom) return realFrom.status();
  auto realTo = resolve(to);
  if (!realTo) return realTo.status();
  return inner_.replace(*realFrom, *realTo);
}

void LetterCaseFileSystem::flushFolder(const std::string& folder) {
  // A folder that can't be resolved is not flushed; the replace stands either way.
  if (auto real = resolve(folder)) inner_.flushFolder(*real);
}

Status LetterCaseFileSystem::remove(const std::string& path) {
  auto real = resolve(path);
  if (!real) return real.status();
  return inner_.remove(*real);
}

Result<std::vector<DirEntry>> LetterCaseFileSystem::list(const std::string& dir) {
  auto real = resolve(dir);
  if (!real) return real.status();
  return inner_.list(*real);
}

Result<std::string> LetterCaseFileSystem::readLink(const std::string& path) {
  auto real = resolve(path);
  if (!real) return real.status();
  return inner_.readLink(*real);
}

Result<std::string> LetterCaseFileSystem::identity(const std::string& path) {
  auto real = resolve(path);
  if (!real) return real.status();
  return inner_.identity(*real);
}

// Made absolute as spelled: the disk is not looked at.
Result<std::string> LetterCaseFileSystem::absolutePath(const std::string& path) { return inner_.absolutePath(path); }

Status LetterCaseFileSystem::checkReplaceable(const std::string& path) {
  auto real = resolve(path);
  if (!real) return real.status();
  return inner_.checkReplaceable(*real);
}

Status LetterCaseFileSystem::link(const std::string& existing, const std::string& newName) {
  auto realExisting = resolve(existing);
  if (!realExisting) return realExisting.status();
  auto realNew = resolve(newName);
  if (!realNew) return realNew.status();
  return inner_.link(*realExisting, *realNew);
}

Result<FileSystem::FreeSpace> LetterCaseFileSystem::freeSpace(const std::string& folder) {
  auto real = resolve(folder);
  if (!real) return real.status();
  return inner_.freeSpace(*real);
}

}  // namespace brimwell

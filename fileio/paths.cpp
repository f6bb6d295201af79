/*
 * String helpers for paths: converting fixed backslashed parts to the platform's separator,
 * joining, splitting into folder and name, naming backups and telling absolute from relative; none
 * of them looks at the disk.
 */
#include "fileio/paths.h"

namespace brimwell {

std::string nativeRelative(std::string_view backslashed) {
  std::string path(backslashed);
  for (char& c : path)
    if (c == '\\') c = kPathSeparator;
  return path;
}

std::string joinPath(std::string_view folder, std::string_view backslashedRelative) {
  std::string path(folder);
  path += nativeRelative(backslashedRelative);
  return path;
}

std::string trimSpaces(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Both separators split on every system, so a Windows path read on another system still yields its
// name.
std::string_view fileNameOf(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view folderOf(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  // "name" and "/name" both give an empty folder, since the root's separator is cut off with the
  // name.
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

// The dot must lie in the file name: "C:\a.b\file" gives "C:\a.b\fileBACKUP", "x.xom" gives
// "xBACKUP.xom".
std::string backupPathFor(std::string_view path) {
  std::size_t nameStart = path.size() - fileNameOf(path).size();
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < nameStart) dot = path.size();
  std::string result(path.substr(0, dot));
  result += "BACKUP";
  result += path.substr(dot);
  return result;
}

bool isAbsolutePath(std::string_view path) {
  // A drive is never the start of a relative path, on any system.
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    return true;
#ifdef _WIN32
  return path.starts_with("\\") || path.starts_with("/");
#else
  return path.starts_with("/");
#endif
}

std::string resolveAgainst(std::string_view base, std::string_view path) {
  // An empty base leaves the path as given.
  if (isAbsolutePath(path) || base.empty()) return std::string(path);
  std::string resolved(base);
  // A separator is added only where base lacks one: "C:\G" and "m" give "C:\G\m" on Windows.
  if (resolved.back() != '/' && resolved.back() != '\\') resolved += kPathSeparator;
  return resolved + std::string(path);
}

}  // namespace brimwell

#pragma once
// Paths are built by plain concatenation of a folder and a fixed relative
// path that begins with a backslash. Off Windows the backslashes of those
// fixed parts become "/", so a game folder inside a Wine prefix works as is.

#include <string>
#include <string_view>

namespace brimwell {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// "\\" or "/": Windows takes either, and so does every path this program reads.
inline bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

// The fixed relative path with the platform's separator.
std::string nativeRelative(std::string_view backslashed);

// folder + relative, nothing added, nothing normalised.
std::string joinPath(std::string_view folder, std::string_view backslashedRelative);

// Removes space characters (and only those) from both ends.
std::string trimSpaces(std::string_view text);

// "…\B06_Det_Detail05.xom" -> "…\B06_Det_Detail05BACKUP.xom"
std::string backupPathFor(std::string_view path);

// The last component of a path, after the last "\" or "/".
std::string_view fileNameOf(std::string_view path);

// Everything before the last "\" or "/" (empty if there is none).
std::string_view folderOf(std::string_view path);

// Whether the path starts at a root ("/games", "C:\Games", "\\server\games",
// "\Games") rather than at some current folder.
bool isAbsolutePath(std::string_view path);

// A folder written down relative to `base` (a folder kept in a file beside
// the program counts from the program's folder): `path` when absolute,
// otherwise `base`, a separator and `path`.
std::string resolveAgainst(std::string_view base, std::string_view path);

}  // namespace brimwell

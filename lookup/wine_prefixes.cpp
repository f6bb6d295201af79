// Listing the usual Wine prefixes of a home, reading each one's registry and
// following the game's Windows path through its dosdevices drives.
#include "lookup/wine_prefixes.h"

#include <algorithm>

#include "lookup/wine_system_reg.h"
#include "fileio/ascii_text.h"
#include "fileio/file_ops.h"

namespace brimwell {
namespace {

// More links in a row than this is a loop (the kernel gives up at 40).
constexpr int kMostLinks = 40;

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiLower(c);
  return out;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives ".".
std::string parentOf(const std::string& path) {
  std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

// Collapses "//", "/./" and "name/.." without touching the disk.
std::string lexicallyNormal(const std::string& path) {
  const bool absolute = path.starts_with("/");
  std::vector<std::string> parts;
  // The bound is "<=", so the part after the last slash is handled; "/a/./b//../c" gives "/a/c".
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      // ".." removes the previous name; at the root of an absolute path it is dropped, and in a
      // relative path with nothing to remove it is kept, so "../x/.." gives "..".
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out.empty() ? "." : out;
}

// The path with its own links followed (not those of the folders above it).
Result<std::string> followLinks(FileSystem& fs, std::string path) {
  // 41 reads: a chain of up to 40 links resolves, and the 41st link ends in the loop failure.
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    auto target = fs.readLink(path);
    if (!target) return target.status();
    // An empty target means the path is not a link. A relative target counts from the link's own
    // folder and is normalized without reading the disk.
    if (target->empty()) return path;
    path = lexicallyNormal(target->starts_with("/") ? *target : parentOf(path) + "/" + *target);
  }
  return Status::failure(path + " is a loop of links.");
}

bool isDirectory(FileSystem& fs, const std::string& path) {
  auto kind = fs.query(path);
  return kind && *kind == PathKind::Directory;
}

std::string inFolder(const std::string& dir, const std::string& name) {
  // Avoids "//name" when the folder is the root.
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entry of `dir` named `name`, or else one whose name differs only in case.
Result<std::string> entryIgnoringCase(FileSystem& fs, const std::string& dir, const std::string& name) {
  // The exact spelling is tried first, so a folder holding both "Games" and "games" gives "Games";
  // otherwise the first entry listed that matches ignoring ASCII case is used.
  auto exact = fs.query(inFolder(dir, name));
  if (exact && *exact != PathKind::Missing) return name;
  auto entries = fs.list(dir);
  if (!entries) return entries.status();
  for (const DirEntry& e : *entries)
    if (lowered(e.name) == lowered(name)) return e.name;
  return Status::failure(inFolder(dir, name) + " does not exist.");
}

void addSubfolders(FileSystem& fs, const std::string& dir, const std::string& below, std::vector<std::string>& out) {
  auto entries = fs.list(dir);
  if (!entries) return;
  std::vector<std::string> names;
  // Entries that are not files are sorted by name, so the order of candidates, and which of two
  // names for one prefix is kept, does not depend on listing order; an unreadable folder adds
  // nothing.
  for (const DirEntry& e : *entries)
    if (!e.isFile) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) out.push_back(dir + "/" + name + below);
}

}  // namespace

std::vector<std::string> winePrefixes(FileSystem& fs, const std::string& home, const std::string& winePrefixEnv) {
  std::vector<std::string> candidates;
  // The order of candidates is their priority when one prefix has several names: $WINEPREFIX,
  // ~/.wine, Steam, Lutris, then Bottles.
  if (!winePrefixEnv.empty()) candidates.push_back(winePrefixEnv);
  if (!home.empty()) {
    candidates.push_back(home + "/.wine");
    // ~/.steam/steam is usually a link to ~/.local/share/Steam: look once.
    std::vector<std::string> steamRoots;
    for (const std::string& root : {home + "/.steam/steam", home + "/.local/share/Steam"}) {
      // A root that can't be read, for example a missing one, is dropped; two roots that resolve
      // to the same path are searched once.
      auto resolved = followLinks(fs, root);
      if (resolved && std::find(steamRoots.begin(), steamRoots.end(), *resolved) == steamRoots.end())
        steamRoots.push_back(*resolved);
    }
    for (const std::string& root : steamRoots) addSubfolders(fs, root + "/steamapps/compatdata", "/pfx", candidates);
    addSubfolders(fs, home + "/Games", "", candidates);
    addSubfolders(fs, home + "/.local/share/bottles/bottles", "", candidates);
  }
  // ~/.wine is often a link to $WINEPREFIX, ~/Games/x one to another prefix:
  // each prefix once, under the first name it was reached by.
  std::vector<std::string> prefixes, identities;
  for (std::string& candidate : candidates) {
    while (candidate.size() > 1 && candidate.back() == '/') candidate.pop_back();
    if (!isFile(fs, candidate + "/system.reg")) continue;
    auto identity = fs.identity(candidate);
    // Compares the folders themselves, not their names; a candidate whose identity can't be read
    // is skipped.
    if (!identity || std::find(identities.begin(), identities.end(), *identity) != identities.end()) continue;
    identities.push_back(*identity);
    prefixes.push_back(candidate);
  }
  return prefixes;
}

Result<std::string> linuxPathInPrefix(FileSystem& fs, const std::string& prefix, const std::string& windowsPath) {
  auto notADrivePath = [&] {
    return Status::failure("\"" + windowsPath + "\" is not a folder on a drive of the Wine prefix " + prefix + ".");
  };
  const std::string& w = windowsPath;
  // Needs an ASCII letter and a colon, followed by a slash or backslash if anything follows; "C:"
  // alone maps to the drive itself, and "C:Games" is refused.
  const bool letter = w.size() >= 2 && ((w[0] >= 'A' && w[0] <= 'Z') || (w[0] >= 'a' && w[0] <= 'z')) && w[1] == ':';
  if (!letter || (w.size() > 2 && w[2] != '\\' && w[2] != '/')) return notADrivePath();

  // The letter is lowercased to match dosdevices names: "D:\..." uses prefix/dosdevices/d:.
  auto drive = followLinks(fs, prefix + "/dosdevices/" + std::string(1, asciiLower(w[0])) + ":");
  if (!drive) return drive.status();
  std::string path = *drive;
  // Names start after "X:\", and empty names from doubled separators are skipped; each name found
  // takes its on-disk spelling, so "C:\GAMES" can give ".../drive_c/Games".
  for (std::size_t start = 3; start < w.size();) {
    std::size_t end = w.find_first_of("\\/", start);
    if (end == std::string::npos) end = w.size();
    std::string name = w.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    // Refused so that the path cannot climb above the drive's folder.
    if (name == "." || name == "..") return notADrivePath();
    auto found = entryIgnoringCase(fs, path, name);
    if (!found) return found.status();
    path = inFolder(path, *found);
  }
  return path;
}

std::vector<GameInPrefix> gamesInWinePrefixes(FileSystem& fs, const std::string& home, const std::string& winePrefixEnv,
                                              std::vector<std::string>* skipped) {
  std::vector<GameInPrefix> games;
  for (const std::string& prefix : winePrefixes(fs, home, winePrefixEnv)) {
    auto registry = readPrefixRegistry(fs, prefix + "/system.reg");
    // The reasons for skipped prefixes are gathered for the caller rather than ending the scan.
    if (!registry) {
      if (skipped)
        skipped->push_back(registry.message() + " The Wine prefix " + prefix + " was not searched for the game.");
      continue;
    }
    // Codemasters first, then Team17; the first key whose folder exists and holds the game is
    // used, so each prefix adds at most one game.
    const std::pair<const RegistryValue*, GameFolderSource> keys[] = {
        {&registry->codemasters, GameFolderSource::CodemastersKey}, {&registry->team17, GameFolderSource::Team17Key}};
    for (const auto& [value, key] : keys) {
      // An empty value, from a key or value that is missing or not a string, names no folder.
      if (value->value.empty()) continue;
      auto folder = linuxPathInPrefix(fs, prefix, value->value);
      if (folder && isDirectory(fs, *folder) && holdsGame(fs, *folder)) {
        games.push_back({*folder, prefix, key, value->value});
        break;  // the first key that names the game, as on Windows
      }
    }
  }
  return games;
}

}  // namespace brimwell

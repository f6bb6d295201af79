#pragma once
// Which file Brimwell uses for a path on a Windows with UAC: always the one
// the game reads when this user starts it normally. The game is a legacy
// 32-bit program, so Windows virtualises it: its writes under Program Files
// and the other protected folders land in this user's VirtualStore, and it
// reads a VirtualStore copy before the real file. A Brimwell that is
// virtualised itself gets the same view from Windows. One that is not
// (started as administrator, or with virtualisation switched off) makes the
// same choice here, so that every kind of run changes the files the game
// shows. Plain code: the Windows file system supplies the facts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brimwell {

struct VirtualStore {
  // Windows redirects this process itself: nothing is to be done here.
  bool appliedByWindows = false;
  // The folders Windows virtualises: Program Files (both on a 64-bit
  // Windows), the Windows folder and ProgramData, as drive paths.
  std::vector<std::string> virtualisedFolders;
  // This user's %LOCALAPPDATA%\VirtualStore; empty where the rule is off.
  std::string root;
  // The long, final form of a path, as Windows compares it: 8.3 short names
  // made long, a drive letter that stands for a folder (subst, a mapped
  // drive) replaced by what it stands for. None: paths are taken as given.
  std::function<std::string(const std::string&)> finalPath;
};

// Wine never virtualises its programs, so the game there never reads a
// VirtualStore copy and the rule is off. Tests of the rule under Wine turn it
// on with this environment variable set to 1; nothing else reads it.
inline constexpr const char* kVirtualStoreUnderWineForTests = "BRIMWELL_TEST_VIRTUAL_STORE_UNDER_WINE";

// Where this user's VirtualStore copy of `path` lies (root + its long, final
// path without its drive), whether or not it exists; empty when `path` is not
// inside a virtualised folder (another folder, a UNC or relative path),
// however it is spelt (a short name, a drive that stands for a folder).
std::string virtualStoreCopyPath(const VirtualStore& store, const std::string& path);

// The file to read and write for `path` when Brimwell applies the rule: its
// VirtualStore copy when that exists, otherwise `path` itself. A new file
// (neither exists) goes into the VirtualStore folder when this user already
// has one there, as a normal run would put it, so one player's files stay
// together and the shared real folder is left alone; otherwise into the real
// folder. The game reads either, having no other copy. A temporary file
// stands beside the file it will replace, so that it takes its place in one
// move and with that folder's permissions.
std::string fileInUse(const VirtualStore& store, const std::string& path,
                      const std::function<bool(const std::string&)>& exists);

// The run lock's file for `path`: always the VirtualStore copy inside a
// virtualised folder when Brimwell applies the rule, since that is where a
// normal run's lock lands (it may not create the real file) and the two
// runs must meet at one lock.
std::string lockFileInUse(const VirtualStore& store, const std::string& path);

// The VirtualStore copy the game, started normally, reads for `path`
// (whoever applies the rule); empty when it reads the real file.
std::string virtualStoreCopyInUse(const std::string& path);

// What the Game menu and "brimwell-cli where" add when the game's table is
// read from this user's VirtualStore.
inline constexpr const char* kVirtualStoreCopyText = "(your VirtualStore copy)";

// This process's facts (on Windows; elsewhere nothing is virtualised).
const VirtualStore& systemVirtualStore();

// Whether this process applies the rule itself (it runs with administrator
// rights, or with virtualisation switched off, and this user has a
// VirtualStore): what it finds there is only this user's word.
bool appliesVirtualStoreRuleItself();

}  // namespace brimwell

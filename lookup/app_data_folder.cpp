/*
 * Chooses the folder for Brimwell's data off Windows.
 */
#include "lookup/app_data_folder.h"

#include "game/locations.h"

namespace brimwell {

std::string defaultAppFolder(FileSystem& fs, const std::string& programFolder, const std::string& xdgDataHome,
                             const std::string& home) {
  // A custom_hats folder beside the program marks an unpacked copy, which keeps its data there.
  auto beside = fs.query(Locations{programFolder, {}}.catalogueDir());
  if (beside && *beside == PathKind::Directory) return programFolder;
  // Only an absolute $XDG_DATA_HOME counts; otherwise $HOME is used, then the program's folder.
  if (!xdgDataHome.empty() && xdgDataHome[0] == '/') return xdgDataHome + "/brimwell";
  if (!home.empty()) return home + "/.local/share/brimwell";
  return programFolder;
}

}  // namespace brimwell

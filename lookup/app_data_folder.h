#pragma once
// Where Brimwell keeps its catalogue and its own files when no folder is
// given on the command line off Windows.

#include <string>

#include "fileio/file_system.h"

namespace brimwell {

// The program's folder when custom_hats lies beside it (an unpacked copy),
// otherwise where the desktop keeps programs' data, $XDG_DATA_HOME/brimwell
// ($HOME/.local/share/brimwell when that is unset or not absolute).
std::string defaultAppFolder(FileSystem& fs, const std::string& programFolder, const std::string& xdgDataHome,
                             const std::string& home);

}  // namespace brimwell

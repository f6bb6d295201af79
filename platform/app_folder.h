#pragma once
// Where the program lives.

#include <string>

#include "fileio/file_system.h"

namespace brimwell {

// The folder that holds the running executable, without a trailing separator.
std::string executableFolder();

#ifndef _WIN32
// The folder of the catalogue and Brimwell's own files when none is given:
// the program's folder when custom_hats lies beside it (an unpacked copy),
// otherwise where the desktop keeps programs' data, $XDG_DATA_HOME/brimwell
// ($HOME/.local/share/brimwell when that is unset or not absolute).
std::string defaultAppFolder(FileSystem& fs, const std::string& programFolder, const std::string& xdgDataHome,
                             const std::string& home);
#endif

}  // namespace brimwell

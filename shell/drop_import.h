#pragma once
// Hat files dropped on the window or picked with "Import hat files...": both
// run the catalogue import of the core, with the window's questions (replace
// a different file of the same name? default No) and messages (files that
// are not models, failures).
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "game/locations.h"

namespace brimwell {

// The paths of a WM_DROPFILES, in UTF-8; the drop is released.
std::vector<std::string> droppedPaths(HDROP drop);

// The open-file dialog, several files at once; empty when cancelled.
std::vector<std::string> askForHatFiles(HWND owner);

// Imports the files and folders into the catalogue, asking and telling as
// the import needs. Returns the catalogue names to select, in order.
std::vector<std::string> importAskingThePlayer(HWND owner, const Locations& where,
                                               const std::vector<std::string>& paths);

}  // namespace brimwell

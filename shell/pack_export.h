#pragma once
// Hats > "Save the selection as a hat pack...": asks where, then writes the
// selected hats into a new .zip pack.
#include <windows.h>

#include <string>
#include <vector>

#include "game/locations.h"

namespace brimwell {

void saveSelectionAsPack(HWND owner, const Locations& where, const std::vector<std::string>& selection);

}  // namespace brimwell

#pragma once
// What a press of "Add hats" asks before anything runs: an empty list
// while the game has hats offers to take every hat out (the job of
// "Restore Original"); otherwise the confirmation, which names the hats
// that leave the game too.
#include <windows.h>

#include <string>
#include <vector>

#include "game/locations.h"
#include "catalogue/catalogue.h"

namespace brimwell {

enum class AddHatsChoice { Nothing, Install, RestoreOriginal };

AddHatsChoice askAboutAddHats(HWND owner, const Locations& where, const std::vector<CatalogueEntry>& catalogue,
                              const std::vector<std::string>& selection);

}  // namespace brimwell

#pragma once
// The "Placement..." dialog: a hat's nine numbers in the game, nine in the
// hat menu and the three boxes, with OK, Cancel and Defaults.
#include <windows.h>

#include <optional>
#include <string>

#include "game/placement.h"

namespace brimwell {

// The placement the player confirmed with OK; nothing on Cancel. OK keeps
// the dialog open, naming the field, while a number is wrong.
std::optional<Placement> askForPlacement(HWND owner, HINSTANCE instance, const std::string& hatName,
                                         const Placement& current);

}  // namespace brimwell

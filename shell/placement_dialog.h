#pragma once
// The "Placement..." dialog: a hat's nine numbers in the game, nine in the
// hat menu and the three boxes, with OK, Cancel and Defaults. Each number
// box is named for a screen reader by its row and axis ("Position in the
// game, X").
#include <windows.h>

#include <optional>
#include <string>

#include "game/placement.h"

namespace brimwell {

// The placement the player confirmed with OK; nothing on Cancel. OK keeps
// the dialog open, naming the field, while a number is wrong. `problem`,
// when not empty, says why the dialog shows the defaults (the hat's file did
// not read) and stands in the dialog.
std::optional<Placement> askForPlacement(HWND owner, HINSTANCE instance, const std::string& hatName,
                                         const Placement& current, const std::wstring& problem = {});

}  // namespace brimwell

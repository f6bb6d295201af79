#pragma once
// Hats > "Make a hat from a 3D model...": the model file picked in the
// open-file dialog, made into a hat by the core, shown drawn with its counts
// and a name box, and saved into the catalogue on OK. A refusal is told in a
// box in the command line's words; a name already taken keeps the dialog
// open for another.
#include <windows.h>

#include <optional>
#include <string>

#include "game/locations.h"

namespace brimwell {

// The catalogue name of the hat made ("Box.xom"); nothing when the player
// cancelled or the model was refused.
std::optional<std::string> makeHatAskingThePlayer(HWND owner, HINSTANCE instance, const Locations& where);

}  // namespace brimwell

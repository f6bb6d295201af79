#pragma once
// Whether the player's last key or mouse button was a key: a run started
// from the keyboard tells its end in a box, which a screen reader speaks,
// where a mouse player sees the status line change.
#include <windows.h>

namespace brimwell {

// Called for every message the program's loop takes.
void noteInput(const MSG& message);
bool lastInputFromKeyboard();

}  // namespace brimwell

#pragma once
// Whether the command being handled came from the keyboard: a run started
// from the keyboard tells its end in a box, which a screen reader speaks,
// where a mouse player sees the status line change.
#include <windows.h>

namespace brimwell {

// Called for every message the program's loop takes.
void noteInput(const MSG& message);
bool lastInputFromKeyboard();

}  // namespace brimwell

#pragma once
// Whether a program of a given file name runs now, for a note to the player
// (a program that reads its files only when it starts misses later changes).

#include <string_view>

namespace brimwell {

// `fileName` is the program's file name ("Notepad.exe"), compared without
// regard to ASCII letter case. Off Windows this finds Windows programs that
// run in Wine by their command line. False where it can't be told.
bool programIsRunning(std::string_view fileName);

}  // namespace brimwell

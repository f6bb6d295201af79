#pragma once
// After a run started with the mouse, the step every player needs next
// (make the worm teams again) in a box of its own, until the player ticks
// "Don't show this again"; that choice is kept in settings.ini. The status
// line says the same after every run, so nothing is lost when it is off.
#include <windows.h>

#include <string>

namespace brimwell {

// The setting that turns the box off, and its value then.
inline constexpr char kNextStepBoxSetting[] = "NextStepBoxAfterRun";
inline constexpr char kNextStepBoxOff[] = "Off";

// Shows the box with `text` unless the player turned it off; a tick in its
// box is kept. A setting that can't be kept is said in a box of its own.
void showNextStepBox(HWND owner, HINSTANCE instance, const std::string& settingsFile, const std::wstring& text);

}  // namespace brimwell

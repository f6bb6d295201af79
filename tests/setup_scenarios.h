#pragma once
// The setup program's and the uninstaller's scenarios of the window driver.
#include <string>

// SCENARIO: cancel-upgrade, upgrade and refused run the setup EXE;
// failed-restore and restore-box-unticked run the uninstaller EXE with
// ARGUMENT (its "_?=" folder); failed-restore expects REASON in its message
// box. Returns the driver's exit status.
int runSetupScenario(const std::wstring& scenario, const std::wstring& exe, const std::wstring& argument,
                     const std::wstring& reason);

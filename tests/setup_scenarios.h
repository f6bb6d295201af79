#pragma once
// The setup program's and the uninstaller's scenarios of the window driver.
#include <string>

// SCENARIO: cancel-upgrade, upgrade and refused run the setup EXE;
// failed-restore, restore-box-unticked and running (Brimwell runs) run the
// uninstaller EXE with ARGUMENT (its "_?=" folder); failed-restore expects REASON in its message
// box. Returns the driver's exit status. silent runs EXE with ARGUMENT as
// the rest of its command line, as it is (the setup's "/D=" and the
// uninstaller's "_?=" take the rest of the line unquoted, spaces and all),
// and returns EXE's own exit status.
int runSetupScenario(const std::wstring& scenario, const std::wstring& exe, const std::wstring& argument,
                     const std::wstring& reason);

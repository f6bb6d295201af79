// The next-step box: a resource dialog (shell/brimwell.rc) with its text, the
// "Don't show this again" box and OK.
#include "shell/next_step_box.h"

#include "fileio/file_system.h"
#include "lookup/settings_file.h"
#include "platform/windows_text.h"
#include "shell/control_ids.h"

namespace brimwell {
namespace {

// Lives on showNextStepBox's stack for the modal box. text points to the caller's string, and
// turnedOff carries the check box's state back out.
struct BoxState {
  const std::wstring* text;
  bool turnedOff = false;
};

INT_PTR CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(box, DWLP_USER, lParam);
    SetDlgItemTextW(box, BRIMWELL_NEXT_STEP_TEXT, reinterpret_cast<BoxState*>(lParam)->text->c_str());
    return TRUE;  // the focus on OK, the first control that takes it
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
    // The check box is read on OK and on Cancel (Esc or the close button), so the tick is kept
    // however the box is closed.
    state->turnedOff = IsDlgButtonChecked(box, BRIMWELL_NEXT_STEP_HIDE) == BST_CHECKED;
    EndDialog(box, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void showNextStepBox(HWND owner, HINSTANCE instance, const std::string& settingsFile, const std::wstring& text) {
  FileSystem& fs = platformFileSystem();
  // The setting is read each time. Any other value, or no setting at all, shows the box.
  if (readSetting(fs, settingsFile, kNextStepBoxSetting) == std::string(kNextStepBoxOff)) return;
  BoxState state{&text};
  DialogBoxParamW(instance, MAKEINTRESOURCEW(BRIMWELL_NEXT_STEP_DIALOG), owner, &boxProc,
                  reinterpret_cast<LPARAM>(&state));
  // Nothing is written when the box was left unticked, so the settings file is only touched after
  // a tick.
  if (!state.turnedOff) return;
  if (Status kept = saveSetting(fs, settingsFile, kNextStepBoxSetting, kNextStepBoxOff); !kept)
    MessageBoxW(owner, widen("The box will show again after the next run: " + kept.message()).c_str(),
                L"Brimwell 1.0 Beta", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace brimwell

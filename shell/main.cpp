// Brimwell 1.0 Beta: adds up to 17 new hats to Worms 4 Mayhem's hat menu.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>

#include "platform/app_folder.h"
#include "shell/brimwell_window.h"
#include "shell/control_ids.h"
#include "shell/last_input.h"

// Held for as long as the window program runs, in every session: the setup
// and the uninstaller (package/brimwell.nsi, RUNNING_MUTEX) wait for it to
// go before they replace or remove the program.
constexpr wchar_t kRunningMark[] = L"Global\\Brimwell 1.0 Beta is running";

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // Windows closes it when the process ends, however it ends.
  HANDLE running = CreateMutexW(nullptr, FALSE, kRunningMark);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  OleInitialize(nullptr);

  int status = 0;
  {
    brimwell::Brimwell window(brimwell::executableFolder());
    if (window.create(instance, showCommand)) {
      HACCEL shortcuts = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(BRIMWELL_ACCELERATORS));
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        brimwell::noteInput(msg);
        if (TranslateAcceleratorW(window.handle(), shortcuts, &msg)) continue;
        if (!IsDialogMessageW(window.handle(), &msg)) {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      }
      status = static_cast<int>(msg.wParam);
    }
  }
  OleUninitialize();
  if (running) CloseHandle(running);
  return status;
}

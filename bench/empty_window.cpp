// brimwell-bench-empty-window: a minimal Win32 program that only shows an
// empty window, the yardstick for Brimwell's start-up time.
#include <windows.h>

namespace {

// Ends the message loop when the window is destroyed by posting a quit message. Every other
// message gets the default handling, so closing the window exits the program.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"BrimwellBenchEmptyWindow";
  if (!RegisterClassW(&windowClass)) return 1;
  HWND window = CreateWindowW(L"BrimwellBenchEmptyWindow", L"Brimwell bench empty window", WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  // GetMessageW returns 0 on the quit message and -1 on error, so the loop stops in both cases and
  // the program returns 0.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

#pragma once
// The install run on a worker thread, so that the window stays live (menus,
// moving, repainting) while files are backed up, saved and copied. The
// worker never touches a control: it posts what there is to show to the
// window, and the window shows it. Its last message is the run's outcome.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "jobs/install.h"
#include "game/locations.h"

namespace brimwell {

// Messages the worker posts to the window.
constexpr UINT kRunStatusMessage = WM_APP + 1;    // lParam: std::wstring*, the receiver deletes it
constexpr UINT kRunProgressMessage = WM_APP + 2;  // wParam: percentage of the file being copied
constexpr UINT kRunFinishedMessage = WM_APP + 3;  // lParam: Result<InstallOutcome>*, for finish()
constexpr UINT kRunWaitingMessage = WM_APP + 4;   // lParam: std::wstring*, the held file's name; the receiver deletes it

class InstallWorker {
 public:
  InstallWorker() = default;
  InstallWorker(const InstallWorker&) = delete;
  InstallWorker& operator=(const InstallWorker&) = delete;
  ~InstallWorker();  // waits for a run that is still going

  // Starts a run of AddHat for `entries`; false if a run is already going
  // or no thread could be started.
  bool start(HWND window, Locations where, std::vector<std::string> entries);
  // From start() until the window has handled the run's finished message.
  bool running() const { return thread_ != nullptr; }
  // Takes the outcome out of the finished message and ends the run.
  Result<InstallOutcome> finish(LPARAM finished);

  // The status text out of a status message (which it frees).
  std::wstring takeStatus(LPARAM status);
  // Whether the last run showed a status, that is, began its copies.
  bool showedStatus() const { return showedStatus_; }

 private:
  HANDLE thread_ = nullptr;
  bool showedStatus_ = false;
};

// The status line while the run waits for `fileName`, held by another program.
std::wstring waitingStatusText(const std::wstring& fileName);

// What the player is told of a run that did not install every hat; empty
// when every hat is installed.
std::wstring runFailureText(const Result<InstallOutcome>& outcome);

// The settings of the hats' placement files a run ignored; empty when none.
std::wstring placementWarningText(const Result<InstallOutcome>& outcome);

}  // namespace brimwell

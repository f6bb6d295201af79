// Starting the install run on a thread and posting its progress and result to
// the window.
#include "shell/install_worker.h"

#include <process.h>

#include <exception>

#include "jobs/unexpected_error.h"
#include "platform/windows_text.h"

namespace brimwell {
namespace {

// Follows the run on the worker thread by posting to the window.
class PostingObserver final : public InstallObserver {
 public:
  explicit PostingObserver(HWND window) : window_(window) {}
  void showStatus(std::string_view text) override {
    // The text goes on the heap because the message is read after this returns. takeStatus frees
    // it, or it is freed here when the post fails.
    auto* copy = new std::wstring(widen(text));
    if (!PostMessageW(window_, kRunStatusMessage, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
  }
  void waitingForHeldFile(std::string_view path) override {
    // Only the file name is posted: "C:\Game\Data\a.xom" becomes "a.xom", with either kind of
    // slash.
    const std::size_t cut = path.find_last_of("\\/");
    auto* name = new std::wstring(widen(cut == std::string_view::npos ? path : path.substr(cut + 1)));
    if (!PostMessageW(window_, kRunWaitingMessage, 0, reinterpret_cast<LPARAM>(name))) delete name;
  }
  void showProgress(int percent) override {
    // lastPercent_ starts at -1, so the first 0 is posted; a repeated value is not posted again.
    if (percent == lastPercent_) return;  // the bar would not move
    lastPercent_ = percent;
    PostMessageW(window_, kRunProgressMessage, static_cast<WPARAM>(percent), 0);
  }

 private:
  HWND window_;
  int lastPercent_ = -1;
};

// Allocated by start and owned by runJob from its first line, so it is freed when runJob returns.
struct Job {
  HWND window;
  Locations where;
  std::vector<std::string> entries;
};

unsigned __stdcall runJob(void* parameter) {
  std::unique_ptr<Job> job(static_cast<Job*>(parameter));
  PostingObserver observer(job->window);
  Result<InstallOutcome>* outcome = nullptr;
  // An exception becomes a failed Result, so the outcome is posted either way.
  try {
    outcome = new Result<InstallOutcome>(AddHat(platformFileSystem(), job->where, job->entries, observer));
  } catch (const std::exception& error) {
    // The run stopped where it was, every file whole.
    outcome = new Result<InstallOutcome>(Status::failure(unexpectedErrorText(error)));
  }
  // The outcome is freed here only when the window can't take it.
  if (!PostMessageW(job->window, kRunFinishedMessage, 0, reinterpret_cast<LPARAM>(outcome))) delete outcome;
  return 0;
}

}  // namespace

InstallWorker::~InstallWorker() {
  // Waits for a run the window never finished, so the thread never outlives this object.
  if (!thread_) return;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

bool InstallWorker::start(HWND window, Locations where, std::vector<std::string> entries) {
  // Only one run at a time: thread_ is cleared only by finish.
  if (thread_) return false;
  auto* job = new Job{window, std::move(where), std::move(entries)};
  uintptr_t thread = _beginthreadex(nullptr, 0, &runJob, job, 0, nullptr);
  if (!thread) {
    delete job;
    return false;
  }
  thread_ = reinterpret_cast<HANDLE>(thread);
  // Statuses are taken when the window handles the worker's messages on this thread, which can't
  // happen before start returns, so this reset never hides a status of the new run.
  showedStatus_ = false;  // its statuses are taken on this thread, after this
  return true;
}

Result<InstallOutcome> InstallWorker::finish(LPARAM finished) {
  // Takes ownership of the pointer posted with kRunFinishedMessage; it is freed when this returns.
  std::unique_ptr<Result<InstallOutcome>> outcome(reinterpret_cast<Result<InstallOutcome>*>(finished));
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);  // it posted its last message and is ending
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return std::move(*outcome);
}

std::wstring InstallWorker::takeStatus(LPARAM status) {
  std::unique_ptr<std::wstring> text(reinterpret_cast<std::wstring*>(status));
  showedStatus_ = true;
  return std::move(*text);
}

std::wstring waitingStatusText(const std::wstring& fileName) {
  return L"Waiting for " + fileName + L": it is in use (the game or another program)...";
}

std::wstring runFailureText(const Result<InstallOutcome>& outcome) {
  // A failed run gives its message alone. Otherwise the give-back failures come first, each as "-
  // entry (slot 3): message", then the notes, with a blank line between parts.
  if (!outcome) return widen(outcome.message());
  std::wstring text;
  if (!outcome->failedGiveBacks.empty()) {
    if (!text.empty()) text += L"\n\n";
    text += L"These slots carry no hat any more, but the game's own model could not be put back:\n";
    for (const SlotCopyFailure& f : outcome->failedGiveBacks)
      text += L"\n- " + widen(f.entry) + L" (slot " + std::to_wstring(f.slot) + L"): " + widen(f.message);
    text += L"\n\nFix the problem and press \"Add hats\" again, or choose Backup > Restore Original.";
  }
  for (const std::string& note : outcome->notes) {
    if (!text.empty()) text += L"\n\n";
    text += widen(note);
  }
  return text;
}

std::wstring placementWarningText(const Result<InstallOutcome>& outcome) {
  // Warnings are shown only for a run that succeeded.
  if (!outcome || outcome->placementWarnings.empty()) return {};
  std::wstring text = L"The hats are installed. These lines of their placement files were ignored:\n";
  for (const std::string& warning : outcome->placementWarnings) text += L"\n- " + widen(warning);
  return text;
}

}  // namespace brimwell

#pragma once
// How a front end follows an install run: the status line's texts and the
// progress of the file being copied. Called on the thread that runs the
// install; the window runs it on a worker thread and posts these to itself.

#include <string_view>

namespace brimwell {

class InstallObserver {
 public:
  virtual ~InstallObserver() = default;
  virtual void showStatus(std::string_view text) { (void)text; }
  virtual void showProgress(int percent) { (void)percent; }
};

inline constexpr std::string_view kCopyStarting = "Starting to copy: ";
inline constexpr std::string_view kCopyFinished = "State: Finished";
inline constexpr std::string_view kCopyFailed = "State: (Error/Abort)";

}  // namespace brimwell

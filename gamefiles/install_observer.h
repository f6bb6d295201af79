#pragma once
// How a front end follows an install run: the status line's texts and the
// progress of the file being copied. A window repaints and handles its
// pending messages inside showProgress, so it stays alive during copies.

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

#pragma once
// How a front end follows an install run: the status line's texts, the
// progress of the file being copied, and the file a step waits for while
// another program holds it (HeldFileListener, told during the run). Called
// on the thread that runs the install; the window runs it on a worker thread
// and posts these to itself.

#include <string>
#include <string_view>
#include <vector>

#include "platform/held_file_wait.h"

namespace brimwell {

class InstallObserver : public HeldFileListener {
 public:
  // The selection entries the run copies, slot 1 first, before the first copy.
  virtual void copiesStarting(const std::vector<std::string>& entries) { (void)entries; }
  virtual void showStatus(std::string_view text) { (void)text; }
  virtual void showProgress(int percent) { (void)percent; }
};

inline constexpr std::string_view kCopyStarting = "Starting to copy: ";
inline constexpr std::string_view kCopyFinished = "State: Finished";
inline constexpr std::string_view kCopyFailed = "State: (Error/Abort)";

}  // namespace brimwell

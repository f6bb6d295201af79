#include "cli/copy_report.h"

#include "game/hat_slot.h"

namespace brimwell {

std::string copyLine(std::string_view entry, int slotNumber) {
  std::string line(entry);
  line += " -> ";
  if (slotNumber < 1 || slotNumber > kSlotCount) return line + "(no hat slot)";
  std::string_view file = hatSlots()[static_cast<std::size_t>(slotNumber - 1)].modelFile;
  if (!file.empty() && file.front() == '\\') file.remove_prefix(1);
  return line.append(file);
}

std::string CopyReport::current() const {
  std::string_view entry = copy_ < entries_.size() ? std::string_view(entries_[copy_]) : "?";
  return copyLine(entry, static_cast<int>(copy_) + 1);
}

void CopyReport::showStatus(std::string_view text) {
  if (style_ == Style::Quiet || text == kCopyStarting) return;
  if (text == kCopyFinished || text == kCopyFailed) {
    // A copy stands ready beside its slot until the run replaces every file
    // at once; only a copy that was under way can have failed, not one that
    // never began (a full disk is refused before any) nor one already ready
    // (a held file refuses the run after all are).
    if (text == kCopyFailed && !copying_) return;
    const char* result = text == kCopyFinished ? "ready" : "failed";
    err_ << (style_ == Style::Redrawn ? "\r" : "") << current() << ": " << result
         << (style_ == Style::Redrawn ? "  \n" : "\n") << std::flush;
    ++copy_;
    copying_ = false;
    return;
  }
  err_ << text << "\n";
}

void CopyReport::showProgress(int percent) {
  copying_ = copy_ < entries_.size();
  if (style_ != Style::Redrawn) return;
  err_ << "\r" << current() << ": " << percent << "%" << std::flush;
}

}  // namespace brimwell

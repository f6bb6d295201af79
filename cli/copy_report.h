#pragma once
// How brimwell-cli shows the slot copies of an install run on stderr: a line
// that redraws its percentage on a terminal; one line per copy when it stands
// ready beside its slot, for a file or a pipe ("Fez.xom ->
// data\Themes\...\B06_Det_Detail05.xom: ready"); nothing with --quiet. The
// run's result lines say when the hats are in the game.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/install_observer.h"

namespace brimwell {

// "Fez.xom -> data\Themes\Custom\Bank06\B06_Det_Detail05.xom" for the copy
// of entry into slot number 1..17.
std::string copyLine(std::string_view entry, int slotNumber);

class CopyReport final : public InstallObserver {
 public:
  enum class Style { Redrawn, Lines, Quiet };
  CopyReport(std::ostream& err, Style style) : err_(err), style_(style) {}

  void copiesStarting(const std::vector<std::string>& entries) override {
    entries_ = entries;
    copy_ = 0;
  }
  void showStatus(std::string_view text) override;
  void showProgress(int percent) override;

 private:
  std::string current() const;

  std::ostream& err_;
  Style style_;
  std::vector<std::string> entries_;  // in the order the run copies them
  std::size_t copy_ = 0;              // the copy under way, counted from 0
  bool copying_ = false;              // it has begun and is not ready yet
};

}  // namespace brimwell

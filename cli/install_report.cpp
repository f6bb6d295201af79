#include "cli/install_report.h"

namespace brimwell {

CopyReport copyReport(const CommandContext& c) {
  return CopyReport(c.env.err, c.quiet               ? CopyReport::Style::Quiet
                               : c.env.errIsTerminal ? CopyReport::Style::Redrawn
                                                     : CopyReport::Style::Lines);
}

int reportInstall(const CommandContext& c, const Result<InstallOutcome>& outcome) {
  if (!outcome) return c.fail(outcome.message());
  for (const std::string& warning : outcome->placementWarnings) c.note("Warning: " + warning);
  auto copyFailed = [&](const InstalledHat& hat) {
    for (const SlotCopyFailure& f : outcome->failedCopies)
      if (f.slot == hat.slot.number) return true;
    return false;
  };
  for (const InstalledHat& hat : outcome->hats)
    if (!copyFailed(hat))  // installed only once its model is in its slot
      c.result("Installed \"" + hat.hatName + "\" (" + hat.entry + ") in slot " + std::to_string(hat.slot.number) +
               ", mesh " + std::string(hat.slot.meshId));
  if (!outcome->failedCopies.empty()) {
    std::string message =
        "the game's table now lists these hats, but their models could not be copied into their "
        "slots, so the game would show them wrongly. Fix the problem and run the install again, "
        "or run \"restore\":";
    for (const SlotCopyFailure& f : outcome->failedCopies)
      message += "\n  " + copyLine(f.entry, f.slot) + " (slot " + std::to_string(f.slot) + "): " + f.message;
    return c.fail(message);
  }
  if (!outcome->failedGiveBacks.empty()) {
    std::string message = "these slots carry no hat any more, but the game's own model could not be put back:";
    for (const SlotCopyFailure& f : outcome->failedGiveBacks)
      message += "\n  " + f.entry + " (slot " + std::to_string(f.slot) + "): " + f.message;
    return c.fail(message + "\nFix the problem and run the install again, or run \"restore\".");
  }
  if (!outcome->recordProblem.empty()) return c.fail(outcome->recordProblem);
  return 0;
}

int reportRestore(const CommandContext& c, const Result<RestoreOutcome>& outcome) {
  if (!outcome) return c.fail(outcome.message());
  c.result(kRestoredText);
  return 0;
}

}  // namespace brimwell

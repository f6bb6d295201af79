/*
 * Turns the results of the install and restore jobs into brimwell-cli's output and exit status,
 * and picks how copies are followed on stderr. reportInstall prints placement warnings, a result
 * line for each hat in the outcome and its notes as warnings. It fails only when slots could not
 * get the game's own model back. reportRestore fails when part of the restore was not done, and
 * prints the restored text otherwise.
 */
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
  // Every hat in the outcome gets a result line; failed copies are not filtered out here.
  for (const InstalledHat& hat : outcome->hats)
    c.result("Installed \"" + hat.hatName + "\" (" + hat.entry + ") in slot " + std::to_string(hat.slot.number) +
             ", mesh " + std::string(hat.slot.meshId));
  // The game's files are right; what only describes them is a warning.
  for (const std::string& note : outcome->notes) c.note("Warning: " + note);
  // Give-back failures are checked after the result lines, so hats that did go in are still
  // reported before the command fails.
  if (!outcome->failedGiveBacks.empty()) {
    std::string message = "these slots carry no hat any more, but the game's own model could not be put back:";
    for (const SlotCopyFailure& f : outcome->failedGiveBacks)
      message += "\n  " + f.entry + " (slot " + std::to_string(f.slot) + "): " + f.message;
    return c.fail(message + "\nFix the problem and run the install again, or run \"restore\".");
  }
  return 0;
}

int reportRestore(const CommandContext& c, const Result<RestoreOutcome>& outcome) {
  if (!outcome) return c.fail(outcome.message());
  // The restored text is printed only when nothing is left unrestored; otherwise the
  // partly-restored text comes first, then what was not restored.
  if (!outcome->notRestored.empty()) return c.fail(std::string(kPartlyRestoredText) + "\n" + outcome->notRestored);
  c.result(kRestoredText);
  return 0;
}

}  // namespace brimwell

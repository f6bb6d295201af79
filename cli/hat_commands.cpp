/*
 * Implements list, install and restore, and the reporting they share. installHats builds a
 * SelectionList from the arguments in catalogue spelling and hands it to AddHat, with a CopyReport
 * following the copies on stderr. reportInstall prints placement warnings, then a result line for
 * each hat whose model reached its slot, then fails on failed copies, else on failed give-backs,
 * else on a record problem. reportRestore turns any successful restore into the restored text.
 */
#include "cli/hat_commands.h"

#include "catalogue/catalogue.h"
#include "catalogue/selection_list.h"

namespace brimwell {

int listCatalogue(const CommandContext& c) {
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  if (!catalogue) return c.fail(catalogue.message());
  for (const CatalogueEntry& e : *catalogue) c.out() << e.fileName << "\t" << e.hatName << "\n";
  return 0;
}

int installHats(const CommandContext& c) {
  // Names are taken in the catalogue's own spelling, so that "FEZ.XOM" and
  // "Fez.xom" are one hat where the file system ignores letter case. Without
  // a catalogue the run itself says what is missing.
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  // A missing catalogue does not stop the run: names are then used exactly as typed.
  SelectionList selection;
  for (const std::string& file : c.arguments) {
    std::string name = catalogue ? catalogueSpelling(*catalogue, file, c.env.sameFileName) : file;
    AddOutcome added = selection.add(name);
    // Only these two refusals stop the command, and the message names the argument as typed. With
    // "FEZ.XOM Fez.xom" the second gives AlreadySelected and the failure shows "(Fez.xom)".
    if (added == AddOutcome::TooMany || added == AddOutcome::AlreadySelected)
      return c.fail(std::string(refusalText(added)) + " (" + file + ")");
  }
  CopyReport report = copyReport(c);
  return reportInstall(c, AddHat(c.env.fs, c.where, selection.entries(), report));
}

CopyReport copyReport(const CommandContext& c) {
  // Quiet wins over everything; otherwise a terminal on stderr gets the redrawn line, and a file
  // or pipe gets one line per copy.
  return CopyReport(c.env.err, c.quiet                ? CopyReport::Style::Quiet
                               : c.env.errIsTerminal ? CopyReport::Style::Redrawn
                                                     : CopyReport::Style::Lines);
}

int reportInstall(const CommandContext& c, const Result<InstallOutcome>& outcome) {
  if (!outcome) return c.fail(outcome.message());
  for (const std::string& warning : outcome->placementWarnings) c.note("Warning: " + warning);
  // A hat counts as failed when any failed copy has its slot number.
  auto copyFailed = [&](const InstalledHat& hat) {
    for (const SlotCopyFailure& f : outcome->failedCopies)
      if (f.slot == hat.slot.number) return true;
    return false;
  };
  for (const InstalledHat& hat : outcome->hats)
    if (!copyFailed(hat))  // installed only once its model is in its slot
      c.result("Installed \"" + hat.hatName + "\" (" + hat.entry + ") in slot " +
               std::to_string(hat.slot.number) + ", mesh " + std::string(hat.slot.meshId));
  // Copy failures are reported before give-back failures, and a record problem only when both
  // lists are empty, so a run that failed in several ways fails with the first one only.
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

int restoreOriginals(const CommandContext& c) { return reportRestore(c, restoreOriginal(c.env.fs, c.where)); }

int reportRestore(const CommandContext& c, const Result<RestoreOutcome>& outcome) {
  // Beyond success or failure, the outcome's contents are not read here.
  if (!outcome) return c.fail(outcome.message());
  c.result(kRestoredText);
  return 0;
}

}  // namespace brimwell

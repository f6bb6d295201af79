/*
 * Carries out four commands of the installed set. Each one calls a job with the context's file
 * system, game location and arguments, then turns the result into output lines and an exit status.
 * Listing prints one tab-separated line per installed hat. Add and remove follow their copies
 * through a CopyReport and pass the outcome to reportInstall or reportRestore. Import plans first,
 * then runs the plan, then reports on each planned file.
 */
#include "cli/installed_set_commands.h"

#include <algorithm>

#include "jobs/add_remove.h"
#include "cli/hat_commands.h"
#include "catalogue/catalogue.h"
#include "jobs/import.h"
#include "catalogue/hat_placement.h"
#include "catalogue/installed_set.h"
#include "jobs/installed.h"

namespace brimwell {

int printInstalledSet(const CommandContext& c) {
  auto listing = listInstalledHats(c.env.fs, c.where, c.env.sameFileName);
  if (!listing) return c.fail(listing.message());
  const InstalledSet* set = &listing->set;
  for (std::size_t i = 0; i < set->hats.size(); ++i) {
    const GameHat& hat = set->hats[i];
    c.out() << hat.slot.number << "\t" << hat.hatName << "\t" << (hat.file.empty() ? "-" : hat.file) << "\t"
            << hat.slot.meshId;
    // Where the record does not name the file, or the file is gone.
    if (!hat.recorded) c.out() << "\tnot recorded";
    else if (!hat.inCatalogue) c.out() << "\tfile missing";
    // ownPlacement is read at the same index as set->hats, so the two are taken to run in step.
    c.out() << (listing->ownPlacement[i] ? "\town placement\n" : "\n");
  }
  if (!set->recordNotes.empty()) {
    std::string notice = "Lines of the record of installed hats that could not be used:";
    for (const std::string& why : set->recordNotes) notice += "\n- " + why;
    c.note(notice);
  }
  return 0;
}

int addToInstalledSet(const CommandContext& c) {
  CopyReport report = copyReport(c);
  return reportInstall(c, addToGame(c.env.fs, c.where, c.arguments, c.env.sameFileName, report));
}

int removeFromInstalledSet(const CommandContext& c) {
  CopyReport report = copyReport(c);
  auto outcome = removeFromGame(c.env.fs, c.where, c.arguments, c.env.sameFileName, report);
  if (!outcome) return c.fail(outcome.message());
  // A removal that ended in a restore is reported as a restore. Otherwise it is reported through
  // the install outcome.
  if (outcome->restored) return reportRestore(c, *outcome->restored);
  return reportInstall(c, *outcome->installed);
}

int importHatFiles(const CommandContext& c) {
  ImportPlan plan = planImport(c.env.fs, c.where, c.arguments);
  int status = 0;
  // Problems and refused files set a failing status but do not stop the import: runImport still
  // runs the plan. status keeps whatever the last c.fail returned.
  for (const std::string& problem : plan.problems) status = c.fail(problem);
  if (!plan.refused.empty()) status = c.fail(refusedFilesText(plan.refused));
  // Every candidate gets the same answer, the --replace flag, so without it each existing file is
  // kept.
  ImportOutcome outcome = runImport(c.env.fs, c.where, plan, [&](const ImportCandidate&) { return c.replace; });
  for (const ImportCandidate& model : plan.models) {
    // Only files that runImport lists as ready get a result line.
    if (std::find(outcome.ready.begin(), outcome.ready.end(), model.fileName) == outcome.ready.end()) continue;
    c.result(std::string(alreadyInCatalogue(model)       ? "Already in the catalogue: "
                         : replacesCatalogueFile(model) ? "Replaced: "
                                                        : "Added: ") +
             model.fileName + (model.sourcePreview.empty() ? "" : " (with its preview)"));
  }
  for (const ImportCandidate& model : plan.models)
    if (std::find(outcome.declined.begin(), outcome.declined.end(), model.fileName) != outcome.declined.end())
      status = c.fail(keptFilesText(c.where, model) + " Give --replace to replace it.");
  // Failures come last, so their status wins over any earlier one.
  for (const std::string& failure : outcome.failures) status = c.fail(failure);
  return status;
}

}  // namespace brimwell

// brimwell-cli import PATH... [--replace]: hat files into the catalogue.
#include <algorithm>

#include "cli/command.h"
#include "jobs/import.h"

namespace brimwell {
namespace {

// Runs the import command. It plans the import from the given paths and reports problems and
// refused files. It then runs the import, replacing differing files only when --replace is given,
// and reports each checked model as imported or kept. Errors do not stop the command, so every one
// is printed, and any printed error makes the exit status 1.
constexpr Option kImportOptions[] = {
    {"--replace", "", "replace catalogue files that differ"},
};

int importIntoCatalogue(const CommandContext& c) {
  ImportPlan plan = planImport(c.env.fs, c.where, c.arguments);
  int status = 0;
  for (const std::string& problem : plan.problems) status = c.fail(problem);
  if (!plan.refused.empty()) status = c.fail(refusedFilesText(plan.refused));
  const bool replace = c.given("replace");
  // The callback ignores which candidate it is asked about, so --replace answers alike for every
  // conflicting file.
  ImportOutcome outcome = runImport(c.env.fs, c.where, plan, [&](const ImportCandidate&) { return replace; });
  // What the import found under the run lock, which may differ from the plan.
  for (const ImportCandidate& model : outcome.checked) {
    // A checked model that is in neither ready nor declined prints nothing and leaves the status
    // unchanged.
    if (std::find(outcome.ready.begin(), outcome.ready.end(), model.fileName) != outcome.ready.end())
      c.result(importedText(model));
    else if (std::find(outcome.declined.begin(), outcome.declined.end(), model.fileName) != outcome.declined.end())
      status = c.fail(keptFilesText(c.where, model) + " Give --replace to replace it.");
  }
  for (const std::string& failure : outcome.failures) status = c.fail(failure);
  return status;
}

}  // namespace

extern const Command importCommand{
    "import",
    Arguments::Paths,
    NeedsGame::No,
    "import PATH...",
    "copy hat models (.xom, with the .jpg preview and the placement\nfile named after the hat beside them; a "
    "folder gives its .xom\nfiles at any depth; a .zip hat pack gives every .xom in it with\nits preview and "
    "placement file) into the catalogue; a model,\npreview or placement file of the same name and other bytes "
    "is\nkept unless --replace is given",
    kImportOptions,
    &importIntoCatalogue};

}  // namespace brimwell

#include "cli/installed_set_commands.h"

#include <algorithm>

#include "cli/hat_commands.h"
#include "gamefiles/backup.h"
#include "selection/catalogue.h"
#include "selection/catalogue_import.h"
#include "selection/hat_name.h"
#include "selection/hat_placement.h"
#include "selection/installed_set.h"
#include "selection/selection_list.h"

namespace brimwell {
namespace {

// The catalogue and the installed set as the window starts with them; what
// was left out is said on stderr.
struct Current {
  std::vector<CatalogueEntry> catalogue;
  InstalledSelection installed;
};

Result<Current> current(const CommandContext& c) {
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  if (!catalogue) return catalogue.status();
  Current now{std::move(*catalogue), {}};
  now.installed = loadInstalledSelection(c.env.fs, c.where, now.catalogue);
  if (std::string notice = installedSelectionNotice(now.installed); !notice.empty()) c.note(notice);
  return now;
}

}  // namespace

int printInstalledSet(const CommandContext& c) {
  auto now = current(c);
  if (!now) return c.fail(now.message());
  const std::vector<std::string>& entries = now->installed.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HatSlot slot = *slotForPosition(static_cast<int>(i));
    const std::string hat = Extract(entries[i]);
    c.out() << slot.number << "\t" << hat << "\t" << entries[i] << "\t" << slot.meshId;
    // What the next run writes for the hat; a broken file is the run's to report.
    auto placement = loadHatPlacement(c.env.fs, c.where, hat);
    c.out() << (placement && placement->isOwn() ? "\town placement\n" : "\n");
  }
  return 0;
}

int addToInstalledSet(const CommandContext& c) {
  auto now = current(c);
  if (!now) return c.fail(now.message());
  SelectionList selection;
  for (const std::string& entry : now->installed.entries) selection.add(entry);
  for (const std::string& file : c.arguments) {
    AddOutcome added = selection.add(catalogueSpelling(now->catalogue, file, c.env.sameFileName));
    if (added == AddOutcome::TooMany || added == AddOutcome::AlreadySelected)
      return c.fail(std::string(refusalText(added)) + " (" + file + ")");
  }
  return installSelection(c, selection.entries());
}

int removeFromInstalledSet(const CommandContext& c) {
  auto now = current(c);
  if (!now) return c.fail(now.message());
  std::vector<std::string> kept = now->installed.entries;
  const std::vector<std::string>& gone = now->installed.missingModels;
  for (const std::string& file : c.arguments) {
    auto named = [&](const std::string& entry) { return c.env.sameFileName(entry, file); };
    auto at = std::find_if(kept.begin(), kept.end(), named);
    if (at != kept.end()) kept.erase(at);
    else if (std::none_of(gone.begin(), gone.end(), named))  // those leave the game anyway
      return c.fail("\"" + file + "\" is not installed; \"brimwell-cli installed\" lists the hats that are.");
  }
  if (!kept.empty()) return installSelection(c, kept);
  // Without any hat the game gets its own table and models back.
  return restoreOriginals(c);
}

int importHatFiles(const CommandContext& c) {
  ImportPlan plan = planImport(c.env.fs, c.where, c.arguments);
  int status = 0;
  for (const std::string& problem : plan.problems) status = c.fail(problem);
  if (!plan.refused.empty()) status = c.fail(refusedFilesText(plan.refused));
  ImportOutcome outcome = runImport(c.env.fs, c.where, plan, [&](const ImportCandidate&) { return c.replace; });
  for (const ImportCandidate& model : plan.models) {
    if (std::find(outcome.ready.begin(), outcome.ready.end(), model.fileName) == outcome.ready.end()) continue;
    c.result(std::string(alreadyInCatalogue(model)       ? "Already in the catalogue: "
                         : replacesCatalogueFile(model) ? "Replaced: "
                                                        : "Added: ") +
             model.fileName + (model.sourcePreview.empty() ? "" : " (with its preview)"));
  }
  for (const ImportCandidate& model : plan.models)
    if (std::find(outcome.declined.begin(), outcome.declined.end(), model.fileName) != outcome.declined.end())
      status = c.fail(keptFilesText(c.where, model) + " Give --replace to replace it.");
  for (const std::string& failure : outcome.failures) status = c.fail(failure);
  return status;
}

}  // namespace brimwell

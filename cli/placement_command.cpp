/*
 * Finds the named file in the catalogue through catalogueSpelling and refuses names that are not
 * there. It then loads the placement of the hat that Extract names. With no settings given it
 * prints that placement; otherwise it applies each setting and saves the file.
 */
#include "cli/placement_command.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/hat_name.h"
#include "catalogue/hat_placement.h"
#include "jobs/save_placement.h"

namespace brimwell {

int showOrSetPlacement(const CommandContext& c) {
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  if (!catalogue) return c.fail(catalogue.message());
  const std::string file = catalogueSpelling(*catalogue, c.arguments.front(), c.env.sameFileName);
  const bool known = std::any_of(catalogue->begin(), catalogue->end(),
                                 [&](const CatalogueEntry& e) { return e.fileName == file; });
  if (!known) return c.fail("\"" + file + "\" is not in the catalogue; \"brimwell-cli list\" shows what is.");
  const std::string hat = Extract(file);
  auto current = loadHatPlacement(c.env.fs, c.where, hat);
  if (!current) return c.fail(current.message() + "\nCorrect the file or delete it, and try again.");
  for (const std::string& warning : current->warnings) c.note("Warning: " + warning);

  if (c.placementSettings.empty()) {
    std::string text = placementText(current->placement);
    // Carriage returns are stripped so the printed text has plain line ends.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    c.out() << text;
    return 0;
  }
  Placement changed = current->placement;
  // Settings are applied in order to a copy. The first rejected key returns before anything is
  // saved, so the file stays as it was.
  for (const auto& [key, value] : c.placementSettings)
    if (Status s = setPlacementKey(changed, key, value); !s) return c.fail("--" + key + ": " + s.message());
  if (Status saved = saveHatPlacement(c.env.fs, c.where, hat, changed); !saved) return c.fail(saved.message());
  c.result("Saved the placement of " + hat + " in " + c.where.cataloguePlacement(hat));
  return 0;
}

}  // namespace brimwell

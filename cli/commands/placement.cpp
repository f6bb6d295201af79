// brimwell-cli placement FILE [--position X,Y,Z ...]: prints a catalogue
// hat's placement, or changes the settings given and saves its file.
#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/hat_name.h"
#include "catalogue/hat_placement.h"
#include "cli/command.h"
#include "jobs/save_placement.h"

namespace brimwell {
namespace {

// The placement file's keys, each as an option (setPlacementKey reads them).
constexpr Option kPlacementOptions[] = {
    {"--position", "X,Y,Z", "the hat's offset in the game"},
    {"--orientation", "X,Y,Z", "its rotation in the game"},
    {"--scale", "X,Y,Z", "its size in the game"},
    {"--menu-position", "X,Y,Z", "its offset in the hat menu"},
    {"--menu-orientation", "X,Y,Z", "its rotation in the hat menu"},
    {"--menu-scale", "X,Y,Z", "its size in the hat menu"},
    {"--glasses", "true|false", "whether the worm's own glasses show with the hat"},
    {"--tash", "true|false", "whether the worm's own moustache shows with the hat"},
    {"--eyebrow", "true|false", "whether the worm's own eyebrows show with the hat"},
};

// The hat must be in the catalogue and its placement file must read. Then, with no options, the
// placement is printed; with options, those keys are changed and the file is saved.
int showOrSetPlacement(const CommandContext& c) {
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  if (!catalogue) return c.fail(catalogue.message());
  // The argument is turned into the catalogue's spelling first, so a different letter case still
  // finds the hat where the file system ignores case.
  const std::string file = catalogueSpelling(*catalogue, c.arguments.front(), c.env.sameFileName);
  const bool known =
      std::any_of(catalogue->begin(), catalogue->end(), [&](const CatalogueEntry& e) { return e.fileName == file; });
  if (!known) return c.fail("\"" + file + "\" is not in the catalogue; \"brimwell-cli list\" shows what is.");
  // The same hat value is used to load, to save and to name the saved path, so all three refer to
  // one file.
  const std::string hat = Extract(file);
  auto current = loadHatPlacement(c.env.fs, c.where, hat);
  // A placement file that cannot be read stops both printing and changing, so a bad file is never
  // written over with defaults.
  if (!current) return c.fail(current.message() + "\nCorrect the file or delete it, and try again.");
  // Warnings go out in both modes, before the printout or the save.
  for (const std::string& warning : current->warnings) c.note("Warning: " + warning);

  // Any option given means a change, so printing happens only when none is given.
  if (c.options.empty()) {
    std::string text = placementText(current->placement);
    // Every carriage return is taken out, so each printed line ends in "\n" alone, whatever line
    // ends placementText uses.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    c.out() << text;
    return 0;
  }
  // The keys are applied in the order given to a copy. The first one setPlacementKey refuses fails
  // the command with its option name, before anything is saved, so the file is left as it was.
  Placement changed = current->placement;
  for (const auto& [key, value] : c.options)
    if (Status s = setPlacementKey(changed, key, value); !s) return c.fail("--" + key + ": " + s.message());
  if (Status saved = saveHatPlacement(c.env.fs, c.where, hat, changed); !saved) return c.fail(saved.message());
  c.result("Saved the placement of " + hat + " in " + c.where.cataloguePlacement(hat));
  return 0;
}

}  // namespace

extern const Command placementCommand{
    "placement",
    Arguments::OneFile,
    NeedsGame::No,
    "placement FILE",
    "print where a catalogue hat sits (its FILE's placement file,\nor the defaults); with --position and the "
    "like, change\nthose settings and save the file",
    kPlacementOptions,
    &showOrSetPlacement};

}  // namespace brimwell

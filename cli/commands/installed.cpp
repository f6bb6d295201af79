// brimwell-cli installed: the hats the game has from Brimwell.
#include "catalogue/installed_set.h"
#include "cli/command.h"
#include "jobs/installed.h"
#include "jobs/run_lock.h"

namespace brimwell {
namespace {

int printInstalledSet(const CommandContext& c) {
  // A run stopped halfway that could not be finished: the game's files are
  // half old, half new, and no list of them would be true.
  if (!c.given("look-only") && interruptedRunLeft(c.env.fs, c.where))
    return c.fail("The hats of the game can't be told while a run of Brimwell that was stopped halfway is not "
                  "finished. See the warning above.");
  auto listing = listInstalledHats(c.env.fs, c.where, c.env.sameFileName);
  if (!listing) return c.fail(listing.message());
  const InstalledSet* set = &listing->set;
  for (std::size_t i = 0; i < set->hats.size(); ++i) {
    const GameHat& hat = set->hats[i];
    c.out() << hat.slot.number << "\t" << hat.hatName << "\t" << (hat.file.empty() ? "-" : hat.file) << "\t"
            << hat.slot.meshId;
    // Where the record does not name the file, or the file is gone.
    if (!hat.recorded)
      c.out() << "\tnot recorded";
    else if (!hat.inCatalogue)
      c.out() << "\tfile missing";
    if (!hat.modelInSlot) c.out() << "\tmodel not in its slot";
    c.out() << (listing->ownPlacement[i] ? "\town placement\n" : "\n");
  }
  for (const HatSlot& slot : listing->notTheGamesModel)
    c.out() << slot.number << "\t-\t-\t" << slot.meshId << "\tnot the game's model (add or install puts it back)\n";
  if (!set->recordNotes.empty()) {
    std::string notice = "Lines of the record of installed hats that could not be used:";
    for (const std::string& why : set->recordNotes) notice += "\n- " + why;
    c.note(notice);
  }
  return 0;
}

constexpr Option kInstalledOptions[] = {
    {"--look-only", "",
     "change nothing, not even to finish a run of Brimwell that\nwas stopped halfway (the list then shows the game as it\nstands)"},
};

}  // namespace

extern const Command installedCommand{
    "installed",
    Arguments::None,
    NeedsGame::Yes,
    "installed",
    "print the hats the game's table has from Brimwell: slot, hat\nname, catalogue file and mesh per line, then \"file "
    "missing\"\n"
    "or \"not recorded\" where that is so, \"model not in its slot\"\nwhen the slot holds another model "
    "(add or remove puts it\nright), and \"own placement\" when the hat has a placement\nfile that moves it; a slot no hat uses whose file is not the\ngame's model is listed with \"-\" and says so",
    kInstalledOptions,
    &printInstalledSet};

}  // namespace brimwell

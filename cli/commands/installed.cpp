// brimwell-cli installed: the hats the game has from Brimwell.
#include "catalogue/installed_set.h"
#include "cli/command.h"
#include "jobs/installed.h"

namespace brimwell {
namespace {

int printInstalledSet(const CommandContext& c) {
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
    "(add or remove puts it\nright), and \"own placement\" when the hat has a placement\nfile that moves it",
    kInstalledOptions,
    &printInstalledSet};

}  // namespace brimwell

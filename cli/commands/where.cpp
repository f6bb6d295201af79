// brimwell-cli where: the game's folder in use and where it was found.
#include "cli/command.h"
#include "lookup/game_folder_lookup.h"
#include "platform/virtual_store.h"

namespace brimwell {
namespace {

// The folder on the first line, "from " and its source on the second.
int printGameFolder(const CommandContext& c) {
  // Data asked for, like list's catalogue: --quiet does not hide it.
  c.out() << c.game.path << "\nfrom " << describeSource(c.game) << "\n";
  if (!c.game.staleChoice.empty()) c.env.err << "Note: " << staleChoiceText(c.game) << ".\n";
  // The folder stays alone on its line for scripts; the copy gets its own.
  const std::string copy = virtualStoreCopyInUse(Locations{{}, c.game.path}.liveTable());
  if (!copy.empty()) c.out() << "table: " << copy << " " << kVirtualStoreCopyText << "\n";
  if (!c.game.holdsGame) return c.fail(checkHoldsGame(c.env.fs, c.game.path).message());
  return 0;
}

}  // namespace

extern const Command whereCommand{
    "where",
    Arguments::None,
    NeedsGame::FolderOnly,
    "where",
    "print the game's folder in use and where it was found\n(even with --quiet), and the table's VirtualStore copy\n"
    "when the game reads that one",
    {},
    &printGameFolder};

}  // namespace brimwell

// brimwell-cli remove FILE...: the hats the game has, without these.
#include "cli/command.h"
#include "cli/install_report.h"
#include "jobs/add_remove.h"

namespace brimwell {
namespace {

int removeFromInstalledSet(const CommandContext& c) {
  CopyReport report = copyReport(c);
  // The outcome holds either a restore or an install. Removing the last hat restores the
  // originals, so restored is checked first, and installed is read only when restored is empty.
  auto outcome = removeFromGame(c.env.fs, c.where, c.arguments, c.env.sameFileName, report);
  if (!outcome) return c.fail(outcome.message());
  if (outcome->restored) return reportRestore(c, *outcome->restored);
  return reportInstall(c, *outcome->installed);
}

}  // namespace

extern const Command removeCommand{
    "remove",
    Arguments::Files,
    NeedsGame::Yes,
    "remove FILE...",
    "install the hats the game has without these; removing the\nlast one restores the originals",
    {},
    &removeFromInstalledSet};

}  // namespace brimwell

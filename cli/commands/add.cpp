// brimwell-cli add FILE...: the hats the game has, followed by these.
#include "cli/command.h"
#include "cli/install_report.h"
#include "jobs/add_remove.h"

namespace brimwell {
namespace {

int addToInstalledSet(const CommandContext& c) {
  CopyReport report = copyReport(c);
  return reportInstall(c, addToGame(c.env.fs, c.where, c.arguments, c.env.sameFileName, report));
}

}  // namespace

extern const Command addCommand{"add",
                                Arguments::Files,
                                NeedsGame::Yes,
                                "add FILE...",
                                "install the hats the game has followed by these catalogue\nfiles",
                                {},
                                &addToInstalledSet};

}  // namespace brimwell

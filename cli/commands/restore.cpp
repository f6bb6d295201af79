// brimwell-cli restore: the game's own table and slot models back.
#include "cli/command.h"
#include "cli/install_report.h"
#include "jobs/restore.h"

namespace brimwell {
namespace {

// The job's result goes straight to reportRestore, which prints the restored text or the failure
// and gives the exit status.
int restoreOriginals(const CommandContext& c) { return reportRestore(c, restoreOriginal(c.env.fs, c.where)); }

}  // namespace

extern const Command restoreCommand{"restore",
                                    Arguments::None,
                                    NeedsGame::Yes,
                                    "restore",
                                    "put the game's original attachment table and slot model\nfiles back",
                                    {},
                                    &restoreOriginals};

}  // namespace brimwell

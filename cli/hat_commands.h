#pragma once
// brimwell-cli's commands for the catalogue and the install run.

#include "jobs/install.h"
#include "cli/command.h"
#include "cli/copy_report.h"
#include "game/backup.h"
#include "jobs/restore.h"

namespace brimwell {

int listCatalogue(const CommandContext& c);    // list
int installHats(const CommandContext& c);      // install FILE...
int restoreOriginals(const CommandContext& c); // restore

// How brimwell-cli follows an install run's copies on stderr.
CopyReport copyReport(const CommandContext& c);

// Reports an install run as install does; its exit status.
int reportInstall(const CommandContext& c, const Result<InstallOutcome>& outcome);

// Reports a restore as restore does; its exit status.
int reportRestore(const CommandContext& c, const Result<RestoreOutcome>& outcome);

}  // namespace brimwell

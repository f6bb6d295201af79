#pragma once
// How brimwell-cli reports an install run and a restore, shared by the
// commands that run them (install, add, remove, restore).

#include "cli/command.h"
#include "cli/copy_report.h"
#include "jobs/install.h"
#include "jobs/restore.h"

namespace brimwell {

// How brimwell-cli follows an install run's copies on stderr.
CopyReport copyReport(const CommandContext& c);

// Reports an install run as install does; its exit status.
int reportInstall(const CommandContext& c, const Result<InstallOutcome>& outcome);

// Reports a restore as restore does; its exit status.
int reportRestore(const CommandContext& c, const Result<RestoreOutcome>& outcome);

}  // namespace brimwell

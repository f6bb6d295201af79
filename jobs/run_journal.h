#pragma once
// The last step of every job that changes several files, and what the next
// job does when one was killed halfway through it. A job writes down what it
// is replacing (its journal, beside the game's table, or beside the program
// for a job on the catalogue alone) before its first replacement and removes
// it after its last; every job, and the `installed` query and the window at
// start-up, finish such a run before they read anything.

#include "fileio/staged_replacement.h"
#include "game/locations.h"
#include "jobs/job_files.h"

namespace brimwell {

// Stages every file, checks every target (all problems in one message), then
// replaces them with the journal of `folder` written down. On any failure
// nothing was changed, and the message begins by saying so.
Status commitJob(StagedReplacement& staged, const Locations& where, JobFolder folder);

// Finishes the run whose journal lies in a folder of `where` (each that is
// not empty), so that the game's table and its slots agree again. To be
// called with the run lock of those folders held. A journal names only
// files of its own folders (jobs/job_files.h); one that lies in this user's
// VirtualStore is not finished by a run with administrator rights, which
// only this user's own runs should act on.
Status finishInterruptedRun(FileSystem& fs, const Locations& where);

}  // namespace brimwell

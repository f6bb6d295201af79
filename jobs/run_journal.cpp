/*
 * Commits a job's staged files under the journal of its folder, and finishes runs left halfway.
 * commitJob stages and checks all targets before any journal is written, so its refusals change
 * nothing. finishInterruptedRun does the game's journal before the catalogue's, stops at the first
 * failure, and skips any folder whose path is empty.
 */
#include "jobs/run_journal.h"

#include "platform/virtual_store.h"

namespace brimwell {
namespace {

std::string journalOf(const Locations& where, JobFolder folder) {
  return folder == JobFolder::Game ? where.gameJournal() : where.appJournal();
}

Status finishJournal(FileSystem& fs, const Locations& where, JobFolder folder) {
  const std::string journal = journalOf(where, folder);
  // A copy of the journal in the VirtualStore belongs to a run without administrator rights, so
  // this run refuses it instead of finishing it.
  if (appliesVirtualStoreRuleItself())
    if (const std::string copy = virtualStoreCopyInUse(journal); !copy.empty())
      return Status::failure("A run of Brimwell without administrator rights was stopped halfway, and its journal " +
                             copy +
                             " lies in your VirtualStore. A run as administrator does not finish it: start Brimwell "
                             "normally (not as administrator) to finish it. Nothing was changed.");
  return finishJournaledReplacement(fs, journal, JobFiles(where, folder));
}

}  // namespace

Status commitJob(StagedReplacement& staged, const Locations& where, JobFolder folder) {
  if (Status s = staged.stage(); !s) return Status::failure("No file was changed: " + s.message());
  if (std::vector<std::string> problems = staged.targetProblems(); !problems.empty()) {
    std::string message = "No file was changed:";
    for (const std::string& p : problems) message += "\n- " + p;
    return Status::failure(message);
  }
  return staged.commit(journalOf(where, folder), JobFiles(where, folder));
}

Status finishInterruptedRun(FileSystem& fs, const Locations& where) {
  if (!where.gameDir.empty())
    if (Status s = finishJournal(fs, where, JobFolder::Game); !s) return s;
  if (!where.appDir.empty())
    if (Status s = finishJournal(fs, where, JobFolder::Catalogue); !s) return s;
  return Status::success();
}

}  // namespace brimwell

#include "jobs/run_journal.h"

namespace brimwell {

Status commitJob(StagedReplacement& staged, const std::string& journal) {
  if (Status s = staged.stage(); !s) return Status::failure("No file was changed: " + s.message());
  if (std::vector<std::string> problems = staged.targetProblems(); !problems.empty()) {
    std::string message = "No file was changed:";
    for (const std::string& p : problems) message += "\n- " + p;
    return Status::failure(message);
  }
  return staged.commit(journal);
}

Status finishInterruptedRun(FileSystem& fs, const Locations& where) {
  if (!where.gameDir.empty())
    if (Status s = finishJournaledReplacement(fs, where.gameJournal()); !s) return s;
  if (!where.appDir.empty())
    if (Status s = finishJournaledReplacement(fs, where.appJournal()); !s) return s;
  return Status::success();
}

}  // namespace brimwell

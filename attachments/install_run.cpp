/*
 * Installs the selected hats. It takes the run lock and checks everything it can before writing.
 * It then backs up the game's attachment table and appends each hat's entries to the table in
 * memory, logging each hat. It saves the table and only then copies the hat models into their
 * slots. prepare gathers every problem into one failure, so nothing is written unless all checks
 * pass.
 */
#include "attachments/install_run.h"

#include <map>
#include <optional>

#include "attachments/attachment_table.h"
#include "attachments/hat_entries.h"
#include "attachments/xml_text.h"
#include "fileio/file_ops.h"
#include "gamefiles/backup.h"
#include "gamefiles/model_check.h"
#include "gamefiles/run_lock.h"
#include "selection/hat_name.h"

namespace brimwell {
namespace {

struct Prepared {
  PristineTable pristine;
  std::optional<AttachmentTable> table;
  std::vector<InstalledHat> hats;
};

// Adds at most one problem per entry, checked in order: the query's own failure, a path that is
// not a regular file, then the model check, so the model is only opened once it is known to be a
// file.
void checkModelReadable(FileSystem& fs, const Locations& where, const std::string& entry,
                        std::vector<std::string>& problems) {
  const std::string path = where.catalogueModel(entry);
  auto kind = fs.query(path);
  if (!kind) {
    problems.push_back(kind.message());
  } else if (*kind != PathKind::File) {
    problems.push_back("The model file " + path + " of \"" + entry + "\" is missing.");
  } else if (Status model = checkModelFile(fs, path); !model) {
    problems.push_back(model.message());
  }
}

// Everything that can be known before a file is written. Collects every
// problem so the player can fix them all at once.
Result<Prepared> prepare(FileSystem& fs, const Locations& where,
                         const std::vector<std::string>& selection) {
  std::vector<std::string> problems;
  Prepared prepared;

  // Entries past the slot count are reported here and skipped by the loop below, so each checked
  // hat gets a slot.
  if (selection.size() > static_cast<std::size_t>(kSlotCount))
    problems.push_back("Only 17 hats can be installed at once; " + std::to_string(selection.size()) +
                       " are selected.");

  std::map<std::string, std::string> entryOfHat;
  for (std::size_t i = 0; i < selection.size() && i < static_cast<std::size_t>(kSlotCount); ++i) {
    const std::string& entry = selection[i];
    std::string hat = Extract(entry);
    if (std::string why = xmlTextProblem(hat); !why.empty())
      problems.push_back("The hat name of \"" + entry + "\" can't be written into the game's table: " + why + ". Rename the file.");
    // emplace keeps the first entry for a name. A second entry with the same extracted name, such
    // as two files both giving Cap, is not inserted, and at then points at the first entry for the
    // message.
    auto [at, fresh] = entryOfHat.emplace(hat, entry);
    if (!fresh)
      problems.push_back("\"" + at->second + "\" and \"" + entry + "\" both have the hat name \"" + hat +
                         "\", and the game can show only one of them. Leave one out.");
    checkModelReadable(fs, where, entry, problems);
    prepared.hats.push_back({entry, std::move(hat), *slotForPosition(static_cast<int>(i))});
  }

  if (where.gameDir.empty()) {
    problems.push_back("The game's folder is unknown, so Brimwell can't find the game's files. Is Worms 4 Mayhem installed?");
  } else if (auto pristine = readPristineTable(fs, where); !pristine) {
    problems.push_back(pristine.message());
  } else {
    prepared.pristine = std::move(*pristine);
    // The content is moved into the table, while pristine keeps its path and backupPending, which
    // are read later.
    auto table = AttachmentTable::load(std::move(prepared.pristine.content), prepared.pristine.path);
    if (!table) {
      problems.push_back(table.message());
    } else {
      std::vector<std::string> ids;
      // Gathers every id the new hats would create, so a clash with an object already in the table
      // is reported before any edit.
      for (const InstalledHat& hat : prepared.hats)
        for (std::string& id : objectIds(hatIds(hat.hatName))) ids.push_back(std::move(id));
      for (const std::string& id : table->existingIds(ids))
        problems.push_back("The game's table already holds an object with the id \"" + id +
                           "\", so a hat of that name can't be added. Rename the hat's files.");
      prepared.table = std::move(*table);
    }
  }

  // Files the run will write must not be marked read-only.
  if (!where.gameDir.empty()) {
    std::vector<std::string> targets = {where.liveTable(), where.installLog()};
    if (prepared.pristine.backupPending) targets.push_back(where.backupTable());
    for (const InstalledHat& hat : prepared.hats) targets.push_back(where.slotModel(hat.slot));
    for (const std::string& target : targets)
      if (Status s = checkNotReadOnly(fs, target); !s) problems.push_back(s.message());
  }

  if (!problems.empty()) {
    std::string message = "No file was changed:";
    for (const std::string& p : problems) message += "\n- " + p;
    return Status::failure(message);
  }
  return prepared;
}

}  // namespace

Result<InstallOutcome> AddHat(FileSystem& fs, const Locations& where,
                              const std::vector<std::string>& selection, InstallObserver& observer,
                              const TimestampSource& clock) {
  // Taken before prepare, so no other run can change the files between the checks and the writes.
  auto lock = lockRun(fs, where);  // held until the last copy
  if (!lock) return lock.status();
  auto prepared = prepare(fs, where, selection);
  if (!prepared) return prepared.status();

  AttachmentTable& table = *prepared->table;
  // The backup is made from the table's original text before any hat is appended, and a failure
  // stops the run before the live table is touched.
  Status backedUp = checkBackup(fs, where, prepared->pristine.backupPending, table.original());
  if (!backedUp)
    return Status::failure("The game's table could not be backed up, so nothing else was changed. " +
                           backedUp.message());

  for (const InstalledHat& hat : prepared->hats) {
    HatEntries entries = hatEntries(hat.hatName, hat.slot);
    for (const XmlElement& e : entries.dataBank) table.appendToDataBank(e);
    for (const XmlElement& e : entries.objectList) table.appendToObjectList(e);
    // Each hat is logged before the table is saved. If a log write fails, the function returns
    // with the edits held only in memory, so the live table stays as it was.
    Status logged = appendLogRecord(fs, where.installLog(), hat.hatName, clock);
    if (!logged)
      return Status::failure("The install log could not be written, so the game's files were not "
                             "changed. " + logged.message());
  }

  Status saved = writeFileSafely(fs, where.liveTable(), table.savedPieces());
  if (!saved)
    return Status::failure("The game's table could not be saved; it is unchanged and no hat was "
                           "installed. " + saved.message());

  InstallOutcome outcome;
  // Copy failures do not fail the run because the table is already saved; they are returned in the
  // outcome for the caller to report.
  outcome.failedCopies = copyXom(fs, where, selection, observer);
  outcome.hats = std::move(prepared->hats);
  return outcome;
}

}  // namespace brimwell

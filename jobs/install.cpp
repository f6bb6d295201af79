// The install run step by step: the checks in advance that gather every
// problem into one refusal, then backup, table, log, installed set and slot
// copies, each failure reported with what was and was not changed.
#include "jobs/install.h"

#include <algorithm>
#include <map>
#include <optional>

#include "game/attachment_table.h"
#include "catalogue/game_hat_clash.h"
#include "game/hat_entries.h"
#include "game/xml_text.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "platform/held_file_wait.h"
#include "game/backup.h"
#include "game/kept_original.h"
#include "game/model_check.h"
#include "jobs/run_journal.h"
#include "jobs/run_lock.h"
#include "fileio/staged_replacement.h"
#include "catalogue/entry_name.h"
#include "catalogue/hat_name.h"
#include "catalogue/nfc.h"
#include "catalogue/hat_placement.h"
#include "catalogue/installed_set.h"

namespace brimwell {
namespace {

struct Prepared {
  PristineTable pristine;
  std::optional<AttachmentTable> table;
  std::vector<InstalledHat> hats;
  std::vector<std::string> placementWarnings;
  std::vector<int> renewKept;    // slots whose damaged kept original is kept anew
  std::vector<FreedSlot> freed;  // slots the run gives their game model back
  std::optional<SlotUsers> usersBefore;  // the table's hats before the run; read only when needed
  std::vector<std::string> removed;      // the hats the run takes out of the game, for the log
  std::string removedUnknown;            // why they could not be told; "" when they could
};

const SlotUsers& tableUsersBefore(FileSystem& fs, const Locations& where, Prepared& prepared) {
  if (!prepared.usersBefore)
    prepared.usersBefore = prepared.pristine.backupPending && prepared.table ? slotUsersOf(*prepared.table)
                                                                             : slotUsersOfLiveTable(fs, where);
  return *prepared.usersBefore;
}

// The hats the game's table names now that the run's selection leaves out.
// A table that can't be read names none: the log then tells only of the
// hats put in, and the run says why.
void findRemovedHats(FileSystem& fs, const Locations& where, Prepared& prepared) {
  const SlotUsers& before = tableUsersBefore(fs, where, prepared);
  if (!before.unreadable.empty()) {
    prepared.removedUnknown = before.unreadable;
    return;
  }
  std::vector<std::string> kept;
  for (const InstalledHat& hat : prepared.hats) kept.push_back(toNfc(hat.hatName));
  for (const std::string& hat : before.hat) {
    if (hat.empty()) continue;
    const std::string key = toNfc(hat);
    if (std::find(kept.begin(), kept.end(), key) != kept.end()) continue;
    kept.push_back(key);  // named once, even if two slots carried it
    prepared.removed.push_back(hat);
  }
}

void checkModelReadable(FileSystem& fs, const Locations& where, const std::string& entry,
                        std::vector<std::string>& problems) {
  const std::string path = where.catalogueModel(entry);
  auto kind = fs.query(path);
  if (!kind) {
    problems.push_back(kind.message());
  } else if (*kind != PathKind::File) {
    problems.push_back("The model file " + path + " of \"" + entry + "\" is missing.");
  } else if (auto problem = modelFileProblem(fs, path); !problem) {
    problems.push_back(problem.message());
  } else if (!problem->empty()) {
    problems.push_back(*problem + ". Leave " + entry +
                       " out of the selection, and get the hat again from where it came (Hats > \"Import hat "
                       "files...\" puts the new copy over this one), or delete the file from Brimwell's "
                       "custom_hats folder.");
  }
}

// New hats whose object ids meet ("Foo" and "Foo-1" both make
// "WXFE.A.Hat.Foo-1"): one problem per pair of hats.
void checkNewIdsApart(const std::vector<InstalledHat>& hats, std::vector<std::string>& problems) {
  for (std::size_t i = 0; i < hats.size(); ++i)
    for (std::size_t j = i + 1; j < hats.size(); ++j) {
      if (hats[i].hatName == hats[j].hatName) continue;  // reported as one hat name twice
      const std::vector<std::string> first = objectIds(hatIds(hats[i].hatName));
      for (const std::string& id : objectIds(hatIds(hats[j].hatName)))
        if (std::find(first.begin(), first.end(), id) != first.end()) {
          problems.push_back("\"" + hats[i].entry + "\" and \"" + hats[j].entry +
                             "\" would both put an object with the id \"" + id +
                             "\" into the game's table. Leave one out or rename one of them.");
          break;
        }
    }
}

// Hats whose ids the game's table already holds: one problem per hat.
void checkIdsNotInTable(const AttachmentTable& table, const std::vector<InstalledHat>& hats,
                        std::vector<std::string>& problems) {
  std::vector<NamedHat> named;
  for (const InstalledHat& hat : hats) named.push_back({hat.entry, hat.hatName});
  for (std::string& clash : clashesWithTable(table, named))
    if (!clash.empty()) problems.push_back(std::move(clash));
}

// What the player can do about a table the run can't build on.
std::string brokenTableRemedy(const PristineTable& pristine) {
  if (pristine.backupPending)
    return "This is the game's own table, which Brimwell keeps as its backup before it adds hats: "
           "repair the game's installation so that the file is whole again, and try again.";
  return "Every install run starts from this backup of the game's table: put the game's original "
         "WormAttachments.xml in its place (for example from a fresh installation of the game), "
         "and try again.";
}

// The game's model of every slot the run overwrites or gives back must be
// safe. A kept original that fails the model check is kept anew where the
// slot file is still the game's own; otherwise a slot the run would
// overwrite refuses the run, and a slot it would give back is named at the
// end, its file left as it is.
void checkKeptOriginals(FileSystem& fs, const Locations& where, Prepared& prepared,
                        std::vector<std::string>& problems) {
  auto usersBefore = [&]() -> const SlotUsers& { return tableUsersBefore(fs, where, prepared); };
  for (const InstalledHat& hat : prepared.hats) {
    auto kept = inspectKeptOriginal(fs, where, hat.slot, usersBefore);
    if (!kept)
      problems.push_back(kept.message());
    else if (kept->kind == KeptOriginal::Lost)
      problems.push_back(kept->problem + " Then try again.");
    else if (kept->kind == KeptOriginal::Renewable)
      prepared.renewKept.push_back(hat.slot.number);
  }
  for (const HatSlot& slot : hatSlots()) {
    if (slot.number <= static_cast<int>(prepared.hats.size())) continue;
    const std::string kept = where.slotModelBackup(slot);
    auto keptKind = fs.query(kept);
    if (!keptKind) {
      problems.push_back(keptKind.message());
      continue;
    }
    if (*keptKind == PathKind::File) {
      auto same = filesHaveSameBytes(fs, kept, where.slotModel(slot));
      if (!same) problems.push_back(same.message());
      if (!same || *same) continue;
    }
    // Nothing kept: the slot never carried a hat, unless the table says so.
    auto state = inspectKeptOriginal(fs, where, slot, usersBefore);
    if (!state)
      problems.push_back(state.message());
    else if (state->kind == KeptOriginal::Lost)
      prepared.freed.push_back({slot, state->problem});
    else if (state->kind == KeptOriginal::Trusted)
      prepared.freed.push_back({slot, ""});
    // Renewable: the slot file is the game's own model, nothing to give back.
  }
}

// The folders the run writes in must exist and take new files: otherwise
// the table would list hats whose models never reach their slots.
void checkFoldersWritable(FileSystem& fs, const Locations& where, const std::vector<InstalledHat>& hats,
                          const std::vector<FreedSlot>& freed, std::vector<std::string>& problems) {
  std::vector<std::pair<std::string, std::string>> folders;  // folder, what goes there
  auto need = [&](std::string_view folder, const std::string& what) {
    for (auto& [known, purposes] : folders)
      if (known == folder) {
        purposes += ", " + what;
        return;
      }
    folders.emplace_back(std::string(folder), what);
  };
  if (!where.appDir.empty()) need(where.appDir, "the install log");
  need(folderOf(where.liveTable()), "the game's table");
  for (const InstalledHat& hat : hats)
    need(folderOf(where.slotModel(hat.slot)), "the model of hat slot " + std::to_string(hat.slot.number));
  for (const FreedSlot& f : freed)
    if (f.lost.empty())
      need(folderOf(where.slotModel(f.slot)), "the game's model of hat slot " + std::to_string(f.slot.number));
  for (const auto& [folder, purposes] : folders)
    if (Status s = checkCanWriteIn(fs, folder); !s) problems.push_back("For " + purposes + ": " + s.message());
}

// Everything that can be known before a file is written. Collects every
// problem so the player can fix them all at once.
Result<Prepared> prepare(FileSystem& fs, const Locations& where, const std::vector<std::string>& selection) {
  if (selection.empty()) return Status::failure("No hats were selected, so nothing was installed.");
  std::vector<std::string> problems;
  Prepared prepared;

  if (selection.size() > static_cast<std::size_t>(kSlotCount))
    problems.push_back("Only 17 hats can be installed at once; " + std::to_string(selection.size()) + " are selected.");

  std::map<std::string, std::string> entryOfHat;
  for (std::size_t i = 0; i < selection.size() && i < static_cast<std::size_t>(kSlotCount); ++i) {
    const std::string& entry = selection[i];
    if (std::string why = entryNameProblem(entry); !why.empty()) {
      problems.push_back(why);
      continue;
    }
    std::string hat = Extract(entry);
    if (std::string why = xmlTextProblem(hat); !why.empty())
      problems.push_back("The hat name of \"" + entry + "\" can't be written into the game's table: " + why +
                         ". Rename the file.");
    // One letter in two spellings (é, or e and U+0301) is one name in the menu.
    auto [at, fresh] = entryOfHat.emplace(toNfc(hat), entry);
    if (!fresh)
      problems.push_back("\"" + at->second + "\" and \"" + entry + "\" both have the hat name \"" + hat +
                         "\", and the game can show only one of them. Leave one out.");
    checkModelReadable(fs, where, entry, problems);
    Placement placement;
    if (auto own = loadHatPlacement(fs, where, hat); !own) {
      problems.push_back(own.message());
    } else {
      placement = own->placement;
      for (std::string& w : own->warnings) prepared.placementWarnings.push_back(std::move(w));
    }
    prepared.hats.push_back({entry, std::move(hat), *slotForPosition(static_cast<int>(i)), std::move(placement)});
  }
  checkNewIdsApart(prepared.hats, problems);

  if (where.gameDir.empty()) {
    problems.push_back(kGameNotFoundText);
  } else if (auto pristine = readPristineTable(fs, where); !pristine) {
    problems.push_back(pristine.message());
  } else {
    prepared.pristine = std::move(*pristine);
    auto table = AttachmentTable::load(std::move(prepared.pristine.content), prepared.pristine.path);
    if (!table) {
      // A table in another encoding is whole: it needs saving in UTF-8, no repair.
      const bool wide = table.message().find(kWideTableText) != std::string::npos;
      problems.push_back(table.message() + " " +
                         (wide ? std::string("Save it in UTF-8 (a text editor can) and try again.")
                               : brokenTableRemedy(prepared.pristine)));
    } else {
      Status original =
          prepared.pristine.backupPending ? checkTableIsOriginal(*table, prepared.pristine.path) : Status::success();
      // The hats found are Brimwell's, not the game's: no reason to rename any.
      if (!original)
        problems.push_back(original.message());
      else
        checkIdsNotInTable(*table, prepared.hats, problems);
      prepared.table = std::move(*table);
    }
  }

  // Folders and files the run will write must take the writes.
  if (!where.gameDir.empty()) {
    checkKeptOriginals(fs, where, prepared, problems);
    findRemovedHats(fs, where, prepared);
    checkFoldersWritable(fs, where, prepared.hats, prepared.freed, problems);
    std::vector<std::string> targets = {where.liveTable(), where.installLog()};
    if (prepared.pristine.backupPending) targets.push_back(where.backupTable());
    for (const InstalledHat& hat : prepared.hats) targets.push_back(where.slotModel(hat.slot));
    for (int slot : prepared.renewKept)
      targets.push_back(where.slotModelBackup(hatSlots()[static_cast<std::size_t>(slot - 1)]));
    for (const FreedSlot& f : prepared.freed)
      if (f.lost.empty()) targets.push_back(where.slotModel(f.slot));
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

Result<InstallOutcome> AddHat(FileSystem& fs, const Locations& where, const std::vector<std::string>& selection,
                              InstallObserver& observer, const TimestampSource& clock) {
  auto lock = lockRun(fs, where);  // held until the last copy
  if (!lock) return lock.status();
  return AddHat(*lock, fs, where, selection, observer, clock);
}

Result<InstallOutcome> AddHat(const RunLock&, FileSystem& fs, const Locations& where,
                              const std::vector<std::string>& selection, InstallObserver& observer,
                              const TimestampSource& clock) {
  ListeningForHeldFiles listening(observer);  // the file system says what it waits for
  // Empty names are no hats, as in the selection list.
  std::vector<std::string> named;
  for (const std::string& entry : selection)
    if (!entry.empty()) named.push_back(entry);
  auto prepared = prepare(fs, where, named);
  if (!prepared) return prepared.status();

  AttachmentTable& table = *prepared->table;
  // The bytes as loaded: adding hats leaves them as they are, and the table
  // outlives the commit, so the backup is staged from them without a copy.
  const std::string_view pristine = table.original();
  for (const InstalledHat& hat : prepared->hats) {
    HatEntries entries = hatEntries(hat.hatName, hat.slot, hat.placement);
    for (const XmlElement& e : entries.dataBank) table.appendToDataBank(e);
    for (const XmlElement& e : entries.objectList) table.appendToObjectList(e);
  }

  // Every file the run changes, in the order they are replaced: the backup
  // and the kept originals before anything they keep is overwritten, the
  // slots before the table that names their hats, the record of which
  // catalogue files they came from with the table, the marker last.
  StagedReplacement staged(fs);
  auto marker = stageBackup(fs, staged, where, prepared->pristine, pristine);
  if (!marker) return Status::failure("No file was changed: " + marker.message());
  if (Status s = stageSlotCopies(fs, staged, where, named, observer, prepared->renewKept); !s)
    return Status::failure("No file was changed: " + s.message());
  InstallOutcome outcome;
  outcome.failedGiveBacks = stageGiveBacks(staged, where, prepared->freed);
  staged.writeBorrowed(where.liveTable(), table.savedPieces());  // the table outlives the commit
  staged.write(where.installedSet(), installedSetText(named));
  if (!marker->empty()) staged.write(where.backupMarker(), std::move(*marker));

  if (Status committed = commitJob(staged, where, JobFolder::Game); !committed) {
    observer.showStatus(kCopyFailed);
    return committed;
  }

  // The game's files are done. The log only tells of them: one that can't
  // be written is told, and the run has still succeeded.
  std::vector<std::string> hatNames;
  for (const InstalledHat& hat : prepared->hats) hatNames.push_back(hat.hatName);
  if (Status logged = appendRunLogRecords(fs, where.installLog(), prepared->removed, hatNames, clock); !logged)
    outcome.notes.push_back("The hats are installed, but the install log could not be written. " + logged.message());
  else if (!prepared->removedUnknown.empty())
    outcome.notes.push_back(std::string(kRemovedHatsNotLogged) + prepared->removedUnknown + ".");
  outcome.hats = std::move(prepared->hats);
  outcome.placementWarnings = std::move(prepared->placementWarnings);
  return outcome;
}

}  // namespace brimwell

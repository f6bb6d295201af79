/*
 * Adds hats to the game or takes them out by working out the whole set of hats that should remain
 * and handing it to one install run, or to a full restore when none remain. Each job takes the run
 * lock, reads the catalogue and the installed set, refuses with nothing changed when a name is
 * wrong or a hat without a catalogue file would be dropped, then passes its lock on, so the
 * writing happens under the same lock as the reading.
 */
#include "jobs/add_remove.h"

#include <algorithm>

#include "jobs/run_lock.h"
#include "catalogue/hat_name.h"
#include "catalogue/installed_set.h"
#include "catalogue/selection_list.h"

namespace brimwell {
namespace {

// The catalogue and the installed set matched against it, read together under the lock.
struct Current {
  std::vector<CatalogueEntry> catalogue;
  InstalledSet set;
};

Result<Current> readCurrent(FileSystem& fs, const Locations& where, SameFileName same) {
  auto catalogue = loadCatalogue(fs, where);
  if (!catalogue) return catalogue.status();
  auto set = readInstalledSet(fs, where, *catalogue, same);
  if (!set) return set.status();
  return Current{std::move(*catalogue), std::move(*set)};
}

// A run of `staying` would take out of the game every hat of it whose file
// is not in the catalogue.
Status refuseToDropUnmatched(const std::vector<GameHat>& staying) {
  std::string names;
  for (const GameHat& hat : staying)
    if (!hat.inCatalogue) names += "\n- " + describeGameHat(hat);
  if (names.empty()) return Status::success();
  return Status::failure(
      "Nothing was changed: the game has hats whose files are not in custom_hats, and the run would take "
      "them out of the game:" +
      names +
      "\nPut their files back into custom_hats, or name every hat the game should have with "
      "\"install FILE...\" (\"restore\" takes every hat out).");
}

std::vector<std::string> filesOf(const std::vector<GameHat>& hats) {
  std::vector<std::string> files;
  for (const GameHat& hat : hats) files.push_back(hat.file);
  return files;
}

// Whether `name`, as given to remove, names `hat`.
bool names(const GameHat& hat, const std::string& name, const std::string& spelled, SameFileName same) {
  // A hat with no file is matched by name, comparing Extract of the given name with the hat's
  // name; otherwise the file is compared by `same` with the catalogue spelling.
  if (hat.file.empty()) return Extract(name) == hat.hatName;
  return same(hat.file, spelled);
}

}  // namespace

Result<InstallOutcome> addToGame(FileSystem& fs, const Locations& where, const std::vector<std::string>& files,
                                 SameFileName same, InstallObserver& observer, const TimestampSource& clock) {
  auto lock = lockRun(fs, where);  // before the first read: the set read is the set changed
  if (!lock) return lock.status();
  auto now = readCurrent(fs, where, same);
  if (!now) return now.status();

  SelectionList selection;
  // Seeded with the files of the hats already in the game, so they stay part of the run and the
  // new files follow them.
  for (const GameHat& hat : now->set.hats) selection.add(hat.file);
  for (const std::string& file : files) {
    const std::string spelled = catalogueSpelling(now->catalogue, file, same);
    auto installed = std::find_if(now->set.hats.begin(), now->set.hats.end(),
                                  [&](const GameHat& hat) { return !hat.file.empty() && same(hat.file, spelled); });
    // A set whose slots disagree with its table is rebuilt whole by this run.
    if (installed != now->set.hats.end() && now->set.disagrees()) continue;
    if (installed != now->set.hats.end())
      return Status::failure("\"" + file + "\" is already installed, in slot " +
                             std::to_string(installed->slot.number) + "; nothing was changed.");
    AddOutcome added = selection.add(spelled);
    if (added == AddOutcome::TooMany || added == AddOutcome::AlreadySelected)
      return Status::failure(std::string(refusalText(added)) + " (" + file + ")");
  }
  // Even a valid addition is refused while an installed hat lacks its catalogue file, since the
  // run is built from the selection alone.
  if (Status kept = refuseToDropUnmatched(now->set.hats); !kept) return kept;
  return AddHat(*lock, fs, where, selection.entries(), observer, clock);
}

Result<RemoveOutcome> removeFromGame(FileSystem& fs, const Locations& where, const std::vector<std::string>& files,
                                     SameFileName same, InstallObserver& observer, const TimestampSource& clock) {
  auto lock = lockRun(fs, where);  // before the first read: the set read is the set changed
  if (!lock) return lock.status();
  auto now = readCurrent(fs, where, same);
  if (!now) return now.status();

  std::vector<GameHat> staying = now->set.hats;
  std::vector<GameHat> leaving;
  // Each named hat moves from staying to leaving; with remove "a" "a", the first finds a in
  // staying, the second finds it in leaving and passes.
  for (const std::string& file : files) {
    const std::string spelled = catalogueSpelling(now->catalogue, file, same);
    auto named = [&](const GameHat& hat) { return names(hat, file, spelled, same); };
    auto at = std::find_if(staying.begin(), staying.end(), named);
    if (at != staying.end()) {
      leaving.push_back(std::move(*at));
      staying.erase(at);
    } else if (std::none_of(leaving.begin(), leaving.end(), named)) {  // a name given twice goes once
      return Status::failure("\"" + file +
                             "\" is not installed, so nothing was changed; \"installed\" "
                             "lists the hats that are.");
    }
  }
  // Only the hats that stay matter here, so a hat without a catalogue file can itself be removed.
  if (Status kept = refuseToDropUnmatched(staying); !kept) return kept;

  RemoveOutcome outcome;
  if (staying.empty()) {  // without any hat the game gets its own table and models back
    auto restored = restoreOriginal(*lock, fs, where);
    if (!restored) return restored.status();
    outcome.restored = *restored;
  } else {
    // The remaining hats go through a full install run, in the order the set lists them.
    auto installed = AddHat(*lock, fs, where, filesOf(staying), observer, clock);
    if (!installed) return installed.status();
    outcome.installed = std::move(*installed);
  }
  return outcome;
}

}  // namespace brimwell

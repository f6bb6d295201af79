#pragma once
// The install run: back up the game's table once, rebuild the table from
// that backup with seven entries per selected hat, put the hats' models into
// their slots and give every slot no hat uses any more its game model back,
// all or nothing; then log each hat put in or taken out and record the
// installed set.

#include <string>
#include <vector>

#include "game/install_log.h"
#include "game/placement.h"
#include "fileio/file_system.h"
#include "game/hat_slot.h"
#include "game/install_observer.h"
#include "game/locations.h"
#include "jobs/run_lock.h"
#include "game/slot_writer.h"

namespace brimwell {

struct InstalledHat {
  std::string entry;    // the selection entry, a catalogue file name
  std::string hatName;  // what the game's menu shows
  HatSlot slot;
  Placement placement;  // from the hat's placement file, or the defaults
};

struct InstallOutcome {
  std::vector<InstalledHat> hats;
  // Slots the run before used and this one does not, whose kept original
  // is damaged, so it could not be put back (entry: its file name).
  std::vector<SlotCopyFailure> failedGiveBacks;
  // The game's files are as they should be, but the log or the record of
  // installed hats could not be written: one sentence each, to warn.
  std::vector<std::string> notes;
  // Settings of the hats' placement files that were ignored, one per line.
  std::vector<std::string> placementWarnings;
};

// The note of a run whose log tells only the hats it added, followed by why
// the game's table could not say which hats the run took out.
inline constexpr const char* kRemovedHatsNotLogged =
    "The hats are installed, but the install log does not name the hats the run took out of the game: ";

// All or nothing: every file the run changes is written beside its target
// first, every target checked, and only then replaced; on any failure the
// game's files are as before and the message says why (a check made in
// advance names every problem it finds).
Result<InstallOutcome> AddHat(FileSystem& fs, const Locations& where, const std::vector<std::string>& selection,
                              InstallObserver& observer, const TimestampSource& clock = currentLogTimestamp);

// The same run inside a job that holds the run lock already (and has read
// what it needed under it).
Result<InstallOutcome> AddHat(const RunLock& held, FileSystem& fs, const Locations& where,
                              const std::vector<std::string>& selection, InstallObserver& observer,
                              const TimestampSource& clock = currentLogTimestamp);

}  // namespace brimwell

#pragma once
// The install run: back up the game's table once, rebuild the table from
// that backup with seven entries per selected hat, save the table over the
// game's file, log each hat, record the installed set, copy the hats' models
// into their slots, and give every slot no hat uses any more its game model
// back.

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
  // Hats whose entries are in the table but whose model was not copied.
  std::vector<SlotCopyFailure> failedCopies;
  // Slots the run before used and this one does not, whose kept original
  // could not be put back (entry: the kept original's file name).
  std::vector<SlotCopyFailure> failedGiveBacks;
  // Why the installed set could not be recorded; empty when it was.
  std::string recordProblem;
  // Settings of the hats' placement files that were ignored, one per line.
  std::vector<std::string> placementWarnings;
};

// Fails without writing anything when a check made in advance finds a
// problem (the message names every problem), and stops at the first failing
// write otherwise, leaving every file whole.
Result<InstallOutcome> AddHat(FileSystem& fs, const Locations& where, const std::vector<std::string>& selection,
                              InstallObserver& observer, const TimestampSource& clock = currentLogTimestamp);

// The same run inside a job that holds the run lock already (and has read
// what it needed under it).
Result<InstallOutcome> AddHat(const RunLock& held, FileSystem& fs, const Locations& where,
                              const std::vector<std::string>& selection, InstallObserver& observer,
                              const TimestampSource& clock = currentLogTimestamp);

}  // namespace brimwell

#pragma once
// The last step of an install run: each selected hat's model file is copied
// over the model file of its slot. The game's own model of a slot is kept
// beside it ("…BACKUP.xom") before the slot is overwritten the first time.

#include <functional>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "gamefiles/hat_slot.h"
#include "gamefiles/install_observer.h"
#include "gamefiles/locations.h"

namespace brimwell {

struct SlotCopyFailure {
  std::string entry;  // the selection entry whose model was not copied
  int slot;           // its slot number
  std::string message;
};

// Copies entry i over slot i + 1, in list order, going on after a failed
// copy. Returns every copy that failed.
std::vector<SlotCopyFailure> copyXom(FileSystem& fs, const Locations& where,
                                     const std::vector<std::string>& entries,
                                     InstallObserver& observer);

// Puts the kept original ("...BACKUP.xom") back over every slot from
// `firstFreeSlot` (1..17) on whose model file differs from it: those slots
// carry no hat any more, so the game's own objects come back. Goes on after a
// failed slot and returns every failure (the entry names the kept original).
std::vector<SlotCopyFailure> giveBackFreedSlots(FileSystem& fs, const Locations& where, int firstFreeSlot);

// One slot: keep the game's model if not yet kept, then copy the hat over it.
Status copyIntoSlot(FileSystem& fs, const Locations& where, const std::string& entry,
                    const HatSlot& slot, const std::function<void(int)>& progress);

}  // namespace brimwell

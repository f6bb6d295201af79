#pragma once
// The last step of an install run: each selected hat's model file is copied
// over the model file of its slot. The game's own model of a slot is kept
// beside it ("…BACKUP.xom") before the slot is overwritten the first time.

#include <functional>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "game/hat_slot.h"
#include "game/install_observer.h"
#include "game/locations.h"

namespace brimwell {

struct SlotCopyFailure {
  std::string entry;  // the selection entry whose model was not copied
  int slot;           // its slot number
  std::string message;
};

// Copies entry i over slot i + 1, in list order, going on after a failed
// copy. Returns every copy that failed. `renewKept` lists the slots whose
// kept original failed the model check while the slot file is still the
// game's own: a fresh copy of it is kept first.
std::vector<SlotCopyFailure> copyXom(FileSystem& fs, const Locations& where, const std::vector<std::string>& entries,
                                     InstallObserver& observer, const std::vector<int>& renewKept = {});

// A slot the run before used and this one does not, whose file differs
// from its kept original.
struct FreedSlot {
  HatSlot slot;
  std::string lost;  // why its kept original can't go back ("" when it can)
};

// Puts the kept original ("...BACKUP.xom") back over every freed slot, so
// the game's own objects come back. Goes on after a failed slot and returns
// every failure, the lost originals included (the entry names the kept
// original).
std::vector<SlotCopyFailure> giveBackFreedSlots(FileSystem& fs, const Locations& where,
                                                const std::vector<FreedSlot>& freed);

// One slot: keep the game's model if not yet kept (or anew when `renewKept`),
// then copy the hat over it.
Status copyIntoSlot(FileSystem& fs, const Locations& where, const std::string& entry, const HatSlot& slot,
                    const std::function<void(int)>& progress, bool renewKept = false);

}  // namespace brimwell

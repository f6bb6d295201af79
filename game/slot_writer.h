#pragma once
// The slot file writer: what an install run puts into the hat slots. Each
// selected hat's model goes over the model file of its slot; the game's own
// model of a slot is kept beside it ("…BACKUP.xom") before the slot first
// holds a hat; a slot no hat uses any more gets its kept original back.
// Nothing is written here: every file is added to the run's staged
// replacement, which writes them all or none.

#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/staged_replacement.h"
#include "game/hat_slot.h"
#include "game/install_observer.h"
#include "game/locations.h"

namespace brimwell {

struct SlotCopyFailure {
  std::string entry;  // the selection entry (or kept original) the slot does not get
  int slot;           // its slot number
  std::string message;
};

// Adds, for entry i and slot i + 1, in list order: the game's model of the
// slot to keep, where none is kept yet (or anew for the slots of
// `renewKept`, whose kept original failed the model check while the slot
// file is still the game's own), then the hat's model over the slot file.
// The observer follows each hat's copy as it is staged.
Status stageSlotCopies(FileSystem& fs, StagedReplacement& staged, const Locations& where,
                       const std::vector<std::string>& entries, InstallObserver& observer,
                       const std::vector<int>& renewKept = {});

// A slot the run before used and this one does not, whose file differs
// from its kept original.
struct FreedSlot {
  HatSlot slot;
  std::string lost;  // why its kept original can't go back ("" when it can)
};

// Adds the kept original ("...BACKUP.xom") over every freed slot whose
// original can go back, so the game's own objects come back; returns the
// others (the entry names the kept original).
std::vector<SlotCopyFailure> stageGiveBacks(StagedReplacement& staged, const Locations& where,
                                            const std::vector<FreedSlot>& freed);

}  // namespace brimwell

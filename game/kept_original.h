#pragma once
// The game's own model of a hat slot, kept beside the slot file
// ("...BACKUP.xom") before the slot is first overwritten. It is trusted only
// once it passes the model check: a crash, a full disk or a copy gone wrong
// may have left it empty or cut short, and put back it would replace the
// game's model for good.

#include <array>
#include <functional>
#include <string>

#include "game/attachment_table.h"
#include "fileio/file_system.h"
#include "game/hat_slot.h"
#include "game/locations.h"

namespace brimwell {

// Which hat of the game's table uses each slot, so which slot files hold a
// hat's model rather than the game's.
struct SlotUsers {
  std::array<std::string, kSlotCount> hat;  // by slot number - 1; "" for none
  std::string unreadable;                   // why the table could not be read: then every slot counts as used

  // Says how the slot's file is used ("holds the model of the hat Santa"),
  // or "" when no hat uses it.
  std::string use(const HatSlot& slot) const;
};

SlotUsers slotUsersOf(const AttachmentTable& table);
SlotUsers slotUsersOfLiveTable(FileSystem& fs, const Locations& where);

enum class KeptOriginal {
  Missing,    // nothing kept yet, and no hat of the table uses the slot
  Trusted,    // passes the model check
  Renewable,  // fails it, but the slot file is still the game's own model: no
              // hat of the table uses the slot, and the file passes the check
              // and holds no catalogue hat's model. It is kept anew.
  Lost,       // fails it (or is missing while a hat of the table uses the
              // slot), and the slot file holds a hat's model or no model
};

struct KeptOriginalState {
  KeptOriginal kind = KeptOriginal::Missing;
  std::string problem;  // for Lost: both files and the way out, for the player
};

// `users` is asked only when the kept original is missing or fails the check.
Result<KeptOriginalState> inspectKeptOriginal(FileSystem& fs, const Locations& where, const HatSlot& slot,
                                              const std::function<const SlotUsers&()>& users);

}  // namespace brimwell

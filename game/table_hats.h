#pragma once
// The hats an install run put into a table. The game's own hats are written
// the same way, so ids alone do not tell them apart; the mesh does: a hat of
// Brimwell's is bound to one of the 17 slot models, which the game uses for
// scenery, never for an attachment of its own.

#include <string>
#include <vector>

#include "game/attachment_table.h"
#include "game/hat_slot.h"

namespace brimwell {

struct TableHat {
  std::string hatName;  // what the game's menu shows
  HatSlot slot;         // the slot whose mesh the hat's attachment object names
};

// Every attachment object with a hat's id ("WXFE.A.Hat." + name + "-0")
// whose MeshID is a slot's mesh, in the table's order.
std::vector<TableHat> hatsOfBrimwell(const AttachmentTable& table);

// "Santa, Halo (slots 1, 3)": the hats' names, for messages.
std::string hatNamesText(const std::vector<TableHat>& hats);

}  // namespace brimwell

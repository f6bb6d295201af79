/*
 * Picks out the attachments whose id has the hat id shape and whose mesh is a slot model, pairing
 * each with that slot, and formats such a list for messages; the id shape comes from hatIds(""),
 * so it is spelled in one place only.
 */
#include "game/table_hats.h"

#include <string_view>

#include "game/hat_entries.h"

namespace brimwell {

std::vector<TableHat> hatsOfBrimwell(const AttachmentTable& table) {
  // The attachment object's id is the container's id with "-0": see hatIds().
  const HatIds pattern = hatIds("");
  const std::string_view prefix = pattern.container;
  const std::string_view suffix = std::string_view(pattern.attachment).substr(prefix.size());
  std::vector<TableHat> hats;
  for (const AttachmentTable::Attachment& a : table.attachments()) {
    std::string_view id = a.id;
    // The part between prefix and suffix, the hat's name, must be at least one character long.
    if (id.size() <= prefix.size() + suffix.size() || !id.starts_with(prefix) || !id.ends_with(suffix)) continue;
    for (const HatSlot& slot : hatSlots())
      if (a.meshId == slot.meshId) {
        // Only the first slot with this mesh is taken; an attachment whose mesh is no slot's is
        // left out.
        hats.push_back({std::string(id.substr(prefix.size(), id.size() - prefix.size() - suffix.size())), slot});
        break;
      }
  }
  return hats;
}

std::string hatNamesText(const std::vector<TableHat>& hats) {
  std::string names, slots;
  for (const TableHat& hat : hats) {
    names += (names.empty() ? "" : ", ") + hat.hatName;
    slots += (slots.empty() ? "" : ", ") + std::to_string(hat.slot.number);
  }
  return names + (hats.size() == 1 ? " (slot " : " (slots ") + slots + ")";
}

}  // namespace brimwell

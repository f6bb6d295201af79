#pragma once
// The 17 fixed hat slots: game model files reused as hat models, each with
// the mesh identifier under which the attachment table refers to it.

#include <array>
#include <optional>
#include <string_view>

namespace brimwell {

struct HatSlot {
  int number;                  // 1..17, the list position + 1 that takes it
  std::string_view label;      // "hat1".."hat17", the slot's key inside the program
  std::string_view modelFile;  // relative to the game folder, leading backslash
  std::string_view meshId;     // six characters, e.g. "D06_05"
};

inline constexpr int kSlotCount = 17;

const std::array<HatSlot, kSlotCount>& hatSlots();

// The slot for a selection-list position counted from 0; none outside 0..16.
std::optional<HatSlot> slotForPosition(int position);

}  // namespace brimwell

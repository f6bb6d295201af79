/*
 * Holds the fixed table of hat slots and maps a zero-based position to its slot. Each slot has a
 * number, a name, a mesh file path and a short code.
 */
#include "game/hat_slot.h"

namespace brimwell {

const std::array<HatSlot, kSlotCount>& hatSlots() {
  // Built once as a static constant, so every call returns a reference to the same array. Position
  // p holds slot number p + 1.
  static constexpr std::array<HatSlot, kSlotCount> kSlots = {{
      {1, "hat1", "\\data\\Themes\\Custom\\Bank06\\B06_Det_Detail05.xom", "D06_05"},
      {2, "hat2", "\\data\\Themes\\Custom\\Bank07\\B07_Det_Detail01.xom", "D07_01"},
      {3, "hat3", "\\data\\Themes\\Custom\\Bank07\\B07_Det_Detail05.xom", "D07_05"},
      {4, "hat4", "\\data\\Themes\\Custom\\Bank08\\B08_Det_Detail01.xom", "D08_01"},
      {5, "hat5", "\\data\\Themes\\Custom\\Bank08\\B08_Det_Detail02.xom", "D08_02"},
      {6, "hat6", "\\data\\Themes\\Custom\\Bank08\\B08_Det_Detail03.xom", "D08_03"},
      {7, "hat7", "\\data\\Themes\\Custom\\Bank08\\B08_Det_Detail04.xom", "D08_04"},
      {8, "hat8", "\\data\\Themes\\Custom\\Bank08\\B08_Det_Detail05.xom", "D08_05"},
      {9, "hat9", "\\data\\Themes\\Custom\\Bank09\\B09_Det_Detail01.xom", "D09_01"},
      {10, "hat10", "\\data\\Themes\\Custom\\Bank09\\B09_Det_Detail02.xom", "D09_02"},
      {11, "hat11", "\\data\\Themes\\Custom\\Bank09\\B09_Det_Detail03.xom", "D09_03"},
      {12, "hat12", "\\data\\Themes\\Custom\\Bank09\\B09_Det_Detail04.xom", "D09_04"},
      {13, "hat13", "\\data\\Themes\\Custom\\Bank09\\B09_Det_Detail05.xom", "D09_05"},
      {14, "hat14", "\\data\\Themes\\Custom\\Bank10\\B10_Det_Detail02.xom", "D10_02"},
      {15, "hat15", "\\data\\Themes\\Custom\\Bank10\\B10_Det_Detail03.xom", "D10_03"},
      {16, "hat16", "\\data\\Themes\\Custom\\Bank10\\B10_Det_Detail04.xom", "D10_04"},
      {17, "hat17", "\\data\\Themes\\Custom\\Bank10\\B10_Det_Detail05.xom", "D10_05"},
  }};
  return kSlots;
}

std::optional<HatSlot> slotForPosition(int position) {
  // Positions run from 0 to kSlotCount - 1, so position 0 gives slot 1 (hat1). A position of -1 or
  // kSlotCount gives no slot instead of reading past the array.
  if (position < 0 || position >= kSlotCount) return std::nullopt;
  return hatSlots()[static_cast<std::size_t>(position)];
}

}  // namespace brimwell

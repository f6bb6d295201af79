/*
 * Checks the table of seventeen hat slots that slotForPosition and hatSlots expose. Positions
 * count from zero, while each slot's number and label count from one. Each row's model file path
 * and mesh id are built from a two-digit bank and a two-digit detail, and rows run in
 * bank-then-detail order. A position outside the table gives an empty result.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/hat_slot.h"

namespace brimwell {
namespace {

// Position 0 gives slot number 1 and "hat1", and position 16 gives 17 and "hat17", so number is
// always position plus one.
TEST(HatSlots, FirstThirdAndLastRowsAreTheGamesModels) {
  auto first = slotForPosition(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->number, 1);
  EXPECT_EQ(first->label, "hat1");
  EXPECT_EQ(first->modelFile, "\\data\\Themes\\Custom\\Bank06\\B06_Det_Detail05.xom");
  EXPECT_EQ(first->meshId, "D06_05");

  // Banks skip details: the third slot is detail 05 of bank 07.
  EXPECT_EQ(slotForPosition(2)->modelFile, "\\data\\Themes\\Custom\\Bank07\\B07_Det_Detail05.xom");
  EXPECT_EQ(slotForPosition(2)->meshId, "D07_05");

  auto last = slotForPosition(16);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->number, 17);
  EXPECT_EQ(last->label, "hat17");
  EXPECT_EQ(last->modelFile, "\\data\\Themes\\Custom\\Bank10\\B10_Det_Detail05.xom");
  EXPECT_EQ(last->meshId, "D10_05");
}

TEST(HatSlots, PositionsOutsideTheListHaveNoSlot) {
  // Both edges are probed: -1 just below the first position, and 17 one past the last of the
  // seventeen rows.
  EXPECT_FALSE(slotForPosition(-1));
  EXPECT_FALSE(slotForPosition(17));
}

TEST(HatSlots, EveryRowFollowsTheBankAndDetailPattern) {
  std::set<std::string_view> labels, files, meshes;
  int position = 0;
  std::string previous;
  for (const HatSlot& slot : hatSlots()) {
    EXPECT_EQ(slot.number, ++position);
    EXPECT_EQ(slot.label, "hat" + std::to_string(position));
    // Dbb_dd goes with \data\Themes\Custom\Bankbb\Bbb_Det_Detaildd.xom
    std::string bank(slot.meshId.substr(1, 2)), detail(slot.meshId.substr(4, 2));
    ASSERT_EQ(slot.meshId.size(), 6u);
    // For mesh "D07_05", bank is "07" and detail is "05", and the next line must rebuild
    // "\data\Themes\Custom\Bank07\B07_Det_Detail05.xom" from them.
    EXPECT_EQ(slot.meshId, "D" + bank + "_" + detail);
    EXPECT_EQ(slot.modelFile, "\\data\\Themes\\Custom\\Bank" + bank + "\\B" + bank + "_Det_Detail" + detail + ".xom");
    // Both parts have two digits, so comparing the joined strings orders by bank first: "0705" is
    // less than "0805". previous starts empty, so the first row always passes.
    EXPECT_LT(previous, bank + detail) << "rows are ordered by bank, then detail";
    previous = bank + detail;
    labels.insert(slot.label);
    files.insert(slot.modelFile);
    meshes.insert(slot.meshId);
  }
  EXPECT_EQ(position, 17);
  // Each set drops duplicates, so a size of 17 means no label, file or mesh repeats.
  EXPECT_EQ(labels.size(), 17u);
  EXPECT_EQ(files.size(), 17u);
  EXPECT_EQ(meshes.size(), 17u);
  EXPECT_EQ(previous, "1005");
}

}  // namespace
}  // namespace brimwell

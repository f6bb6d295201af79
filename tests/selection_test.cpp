/*
 * Tests SelectionList's adding, refusing and editing by position, and the texts built from a
 * selection: the refusal texts, the install confirmation and the list of hats that leave the game.
 * listOf fills a list with Hat0.xom, Hat1.xom and so on, checking each add, so the limit tests
 * start from a known list. The expected texts join lines with "\r\n". The tests pin down the limit
 * of 17, the case-sensitive duplicate check, and the order in which add makes its refusals.
 */
#include <gtest/gtest.h>

#include "shell/install_request.h"
#include "catalogue/selection_list.h"

namespace brimwell {
namespace {

// Builds a list of `count` hats named Hat0.xom upward. A refused add here is reported as a failure
// of the calling test.
SelectionList listOf(int count) {
  SelectionList list;
  for (int i = 0; i < count; ++i) EXPECT_EQ(list.add("Hat" + std::to_string(i) + ".xom"), AddOutcome::Added);
  return list;
}

TEST(SelectionList, KeepsTheOrderOfAdding) {
  SelectionList list;
  for (const char* name : {"Zebra.xom", "apple.xom", "Mango.xom"}) EXPECT_EQ(list.add(name), AddOutcome::Added);
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"Zebra.xom", "apple.xom", "Mango.xom"}));
}

TEST(SelectionList, TheSeventeenthIsAcceptedTheEighteenthRefused) {
  // Sixteen plus Last.xom makes exactly 17, the last add that is accepted.
  SelectionList list = listOf(16);
  EXPECT_EQ(list.add("Last.xom"), AddOutcome::Added);
  EXPECT_EQ(list.size(), 17u);
  // The 17-test comes first, also for a hat already in the list and an empty name.
  for (const char* name : {"New.xom", "Last.xom", ""}) {
    EXPECT_EQ(list.add(name), AddOutcome::TooMany) << name;
    EXPECT_EQ(refusalText(AddOutcome::TooMany), "You can't add more than 17 hats");
  }
  EXPECT_EQ(list.size(), 17u);
}

TEST(SelectionList, ExactDuplicatesAreRefusedOtherCaseIsNot) {
  SelectionList list;
  ASSERT_EQ(list.add("Santa.xom"), AddOutcome::Added);
  EXPECT_EQ(list.add("Santa.xom"), AddOutcome::AlreadySelected);
  EXPECT_EQ(refusalText(AddOutcome::AlreadySelected), "This hat is already selected");
  // The duplicate test compares names exactly, so santa.xom differs from Santa.xom only in case
  // and becomes a second entry.
  EXPECT_EQ(list.add("santa.xom"), AddOutcome::Added);
  EXPECT_EQ(list.size(), 2u);
}

TEST(SelectionList, AnEmptyNameIsIgnored) {
  SelectionList list;
  EXPECT_EQ(list.add(""), AddOutcome::Ignored);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(refusalText(AddOutcome::Ignored), "");
}

TEST(SelectionList, EditsByPositionAndRefusesPositionsOutsideTheList) {
  SelectionList list = listOf(4);  // Hat0 .. Hat3
  EXPECT_TRUE(list.remove(1));
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"Hat0.xom", "Hat2.xom", "Hat3.xom"}));
  // Positions are zero-based in the current order. After removing 1 the list is Hat0, Hat2, Hat3,
  // so moveUp(2) swaps Hat3 with Hat2, and moveDown(0) then swaps Hat0 with Hat3.
  EXPECT_TRUE(list.moveUp(2));
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"Hat0.xom", "Hat3.xom", "Hat2.xom"}));
  EXPECT_TRUE(list.moveDown(0));
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"Hat3.xom", "Hat0.xom", "Hat2.xom"}));
  const auto before = list.entries();
  // Each of these edits falls outside the list of 3: the first moved up, the last moved down, a
  // removal past the end, and position 7. Each must return false and leave the order as it was.
  EXPECT_FALSE(list.moveUp(0));
  EXPECT_FALSE(list.moveDown(2));
  EXPECT_FALSE(list.remove(3));
  EXPECT_FALSE(list.moveUp(7));
  EXPECT_EQ(list.entries(), before);
  // A place freed by removing takes a new hat again, also at the limit.
  SelectionList full = listOf(17);
  EXPECT_TRUE(full.remove(0));
  EXPECT_EQ(full.add("Hat0.xom"), AddOutcome::Added);
  full.clear();
  EXPECT_TRUE(full.empty());
}

TEST(InstallRequest, ConfirmationListsTheEntriesOneALine) {
  EXPECT_EQ(confirmationText({"Santa.xom"}),
            "The following hats will be installed inside Worms 4 Mayhem:\r\nSanta.xom");
  EXPECT_EQ(confirmationText({"Bowler Hat.xom", "Pumpkin.xom"}),
            "The following hats will be installed inside Worms 4 Mayhem:\r\nBowler Hat.xom\r\nPumpkin.xom");
  std::string all = "The following hats will be installed inside Worms 4 Mayhem:";
  for (int i = 0; i < 17; ++i) all += "\r\nHat" + std::to_string(i) + ".xom";
  EXPECT_EQ(confirmationText(listOf(17).entries()), all);
}

TEST(InstallRequest, NamesTheHatsThatLeaveTheGame) {
  const std::vector<std::string> inGame = {"Santa.xom", "Fez.xom", "Pumpkin.xom"};
  // hatsLeaving keeps, in the in-game order, each hat that is not in the new selection. Army.xom
  // is new, so it is not named, and an empty in-game list gives none.
  EXPECT_EQ(hatsLeaving(inGame, {"Pumpkin.xom", "Army.xom"}), (std::vector<std::string>{"Santa.xom", "Fez.xom"}));
  EXPECT_EQ(hatsLeaving(inGame, {"Fez.xom", "Pumpkin.xom", "Santa.xom"}), std::vector<std::string>{});
  EXPECT_EQ(hatsLeaving({}, {"Fez.xom"}), std::vector<std::string>{});
  EXPECT_EQ(confirmationText({"Pumpkin.xom"}, {"Santa.xom", "Fez.xom"}),
            "The following hats will be installed inside Worms 4 Mayhem:\r\nPumpkin.xom\r\n"
            "These hats leave the game; their slots get the game's own models back:\r\nSanta.xom\r\nFez.xom");
  EXPECT_EQ(takeEveryHatOutQuestion({"Santa.xom", "Fez.xom"}),
            "No hats are selected, but the game has these hats from Brimwell:\r\nSanta.xom\r\nFez.xom\r\n"
            "Do you want to take every hat out and put the game's own back?");
}

}  // namespace
}  // namespace brimwell

/*
 * Composes the texts of the "Add hats" request from lists of catalogue names. hatsLeaving picks
 * out the hats a run would remove, and the confirmation then lists them.
 */
#include "shell/install_request.h"

#include <algorithm>

namespace brimwell {
namespace {

// One hat a line: a name with a space ("Bowler Hat.xom") reads as one.
std::string lines(const std::vector<std::string>& entries) {
  // CR LF goes before each entry, so {"A.xom", "B.xom"} gives "\r\nA.xom\r\nB.xom" and the heading
  // ends a line of its own.
  std::string text;
  for (const std::string& entry : entries) text += "\r\n" + entry;
  return text;
}

}  // namespace

std::string confirmationText(const std::vector<std::string>& entries, const std::vector<std::string>& leaving) {
  std::string text = "The following hats will be installed inside Worms 4 Mayhem:" + lines(entries);
  if (!leaving.empty())
    text += "\r\nThese hats leave the game; their slots get the game's own models back:" + lines(leaving);
  return text;
}

std::vector<std::string> hatsLeaving(const std::vector<std::string>& inGame,
                                     const std::vector<std::string>& selection) {
  // Keeps inGame's order; a hat that appears twice in inGame and isn't selected is listed twice.
  std::vector<std::string> leaving;
  for (const std::string& hat : inGame)
    if (std::find(selection.begin(), selection.end(), hat) == selection.end()) leaving.push_back(hat);
  return leaving;
}

std::string takeEveryHatOutQuestion(const std::vector<std::string>& inGame) {
  return "No hats are selected, but the game has these hats from Brimwell:" + lines(inGame) +
         "\r\nDo you want to take every hat out and put the game's own back?";
}

}  // namespace brimwell

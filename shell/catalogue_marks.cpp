/*
 * Builds the list text for a catalogue hat, marked before if selected and after if in the game,
 * and the selection-count line.
 */
#include "shell/catalogue_marks.h"

namespace brimwell {

std::wstring catalogueLine(const std::wstring& fileName, bool selected, bool inGame) {
  // For example, "top.hat" selected and in the game gives "• top.hat (in the game)".
  return (selected ? std::wstring(kSelectedMark) : std::wstring()) + fileName +
         (inGame ? std::wstring(kInGameMark) : std::wstring());
}

std::wstring selectionCountLine(std::size_t selected) {
  return std::to_wstring(selected) + L" of 17 selected (marked \u2022 above)";
}

}  // namespace brimwell

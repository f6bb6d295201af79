#pragma once
// What the lists say of each hat beyond its name: a bullet before a
// catalogue hat that is in the selection, "(in the game)" after one the game
// has now, and the count of the 17 places beside the selection. Words and a
// bullet, so that a screen reader reads them with the name.
#include <cstddef>
#include <string>

namespace brimwell {

inline constexpr std::wstring_view kSelectedMark = L"\u2022 ";
inline constexpr std::wstring_view kInGameMark = L" (in the game)";

// The catalogue's line for the hat file `fileName`.
std::wstring catalogueLine(const std::wstring& fileName, bool selected, bool inGame);

// The line beside the selection: how many of the 17 places are taken.
std::wstring selectionCountLine(std::size_t selected);

}  // namespace brimwell

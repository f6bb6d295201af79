#pragma once
// The "Game" menu: a greyed first line with the game folder in use,
// "Choose the game's folder..." with the standard folder picker, and "Start
// Worms 4 Mayhem", greyed with the reason when the game can't be started.
#include <windows.h>

#include <optional>
#include <string>

#include "fileio/status.h"
#include "lookup/game_folder_lookup.h"

namespace brimwell {

class GameMenu {
 public:
  // Appends the menu to the window's menu bar.
  void create(HMENU bar);
  // "Game folder: <folder>", or "Game folder: not found" for an empty one;
  // "(your VirtualStore copy)" follows when the game reads its table there.
  void showFolder(const std::string& folder);
  // Lets the player pick a folder, starting in the folder in use, and keeps
  // it when it holds the game; says why otherwise. The new folder, or
  // nothing when none was taken.
  std::optional<std::string> choose(HWND owner, const std::string& settingsFile, const std::string& inUse,
                                    const std::wstring& title);
  // Offers "Start Worms 4 Mayhem" for the game in use, or greys it and
  // keeps the reason (empty `game`: not found).
  void showStart(const GameFolder& game);
  // Looks again whether the game's program is there (the menu opens).
  void refreshStart();
  // Why "Start Worms 4 Mayhem" is greyed, short enough for the status
  // line, when `item` is that item and it is; empty otherwise.
  std::wstring greyedReason(UINT item) const;
  // Starts the game in use; the reason when it can't.
  Status startGame() const;

 private:
  HMENU menu_ = nullptr;
  GameFolder game_;
  std::wstring startReason_;
};

}  // namespace brimwell

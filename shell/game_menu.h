#pragma once
// The "Game" menu: a greyed first line with the game folder in use, and
// "Choose the game's folder..." with the standard folder picker.
#include <windows.h>

#include <optional>
#include <string>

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

 private:
  HMENU menu_ = nullptr;
};

}  // namespace brimwell

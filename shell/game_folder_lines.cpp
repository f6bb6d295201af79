/*
 * Redraws the game-folder lines: clears the surface, prints the registry error when the key was
 * missing, and shows or hides the not-found notice.
 */
#include "shell/game_folder_lines.h"

#include "platform/windows_text.h"

namespace brimwell {

void showGameFolderLines(Surface& surface, const GameFolder& game, HFONT font, int width, HWND notice) {
  surface.clear();
  if (game.codemastersKeyMissing) surface.print(kRegistryErrorLine, font, width);
  SetWindowTextW(notice, game.holdsGame ? L"" : widen(gameNotFoundLine(game)).c_str());
  ShowWindow(notice, game.holdsGame ? SW_HIDE : SW_SHOWNA);
}

}  // namespace brimwell

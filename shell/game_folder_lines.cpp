#include "shell/game_folder_lines.h"

#include "platform/windows_text.h"

namespace brimwell {

void showGameFolderLines(Surface& surface, const GameFolder& game, HFONT font, int width) {
  surface.clear();
  if (game.codemastersKeyMissing) surface.print(kRegistryErrorLine, font);
  if (!game.holdsGame) surface.print(widen(gameNotFoundLine(game)), font, width);
}

}  // namespace brimwell

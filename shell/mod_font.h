#pragma once
// The font the controls are shown in: "Worms 3D Font.ttf" beside the
// program, added for this process only, so a killed process leaves nothing
// behind in the system's font table.
#include <windows.h>

#include <string>

namespace brimwell {

struct LoadedFont {
  std::wstring face;  // empty when the file is missing or not a font
  int weight = FW_NORMAL;
};

LoadedFont loadFont(const std::wstring& fontFile);
void unloadFont(const std::wstring& fontFile);

// A font of the loaded face at `points`; a readable system face if none loaded.
HFONT createControlFont(const LoadedFont& font, int points, int dpi);

}  // namespace brimwell

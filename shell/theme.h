#pragma once
// The player's colour theme: whether a high-contrast theme is on, in which
// case the window drops its picture and orange and paints with the theme's
// own colours.
#include <windows.h>

namespace brimwell {

bool highContrastOn();

// The colours of the texts that stand on the surface and of the panels
// behind them: the window's own scheme, or the theme's in high contrast.
COLORREF labelTextColour();
COLORREF panelColour();
// The colour of lines printed straight on the surface (no panel behind them).
COLORREF printedTextColour();

}  // namespace brimwell

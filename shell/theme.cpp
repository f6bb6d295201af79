#include "shell/theme.h"

namespace brimwell {
namespace {

constexpr COLORREF kOrange = 0x000080FF;
// The panels' colour: the orange of the labels reads on it at about 6 to 1.
constexpr COLORREF kPanel = RGB(20, 34, 56);

}  // namespace

bool highContrastOn() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

COLORREF labelTextColour() { return highContrastOn() ? GetSysColor(COLOR_WINDOWTEXT) : kOrange; }
COLORREF panelColour() { return highContrastOn() ? GetSysColor(COLOR_WINDOW) : kPanel; }
// Without high contrast the lines stand on the picture's light sky, whatever
// the theme's text colour: black reads there.
COLORREF printedTextColour() { return highContrastOn() ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0, 0, 0); }

}  // namespace brimwell

/*
 * Adds a font file for this process only, reads its family and weight from the file's own bytes,
 * and builds control fonts from them. loadFont has to run first for createControlFont to get a
 * face; unloadFont removes the private font again.
 */
#include "shell/mod_font.h"

#include "fileio/file_ops.h"
#include "platform/windows_text.h"
#include "shell/font_names.h"

namespace brimwell {

LoadedFont loadFont(const std::wstring& fontFile) {
  LoadedFont loaded;
  // A file Windows won't add gives a LoadedFont with an empty face, so the controls fall back to
  // the dialog face.
  if (AddFontResourceExW(fontFile.c_str(), FR_PRIVATE, nullptr) == 0) return loaded;
  auto bytes = readWholeFile(platformFileSystem(), narrow(fontFile));
  if (!bytes) return loaded;
  if (auto face = readFontFace(*bytes)) {
    loaded.face = widen(face->family);
    loaded.weight = face->weight;
  }
  return loaded;
}

void unloadFont(const std::wstring& fontFile) { RemoveFontResourceExW(fontFile.c_str(), FR_PRIVATE, nullptr); }

HFONT createControlFont(const LoadedFont& font, int points, int dpi) {
  LOGFONTW lf{};
  // A negative height asks for the character height: 9 points at 96 DPI is -MulDiv(9, 96, 72) =
  // -12 pixels.
  lf.lfHeight = -MulDiv(points, dpi, 72);
  lf.lfWeight = font.weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  // Without the shipped font the controls keep the system's dialog face.
  lstrcpynW(lf.lfFaceName, font.face.empty() ? L"MS Shell Dlg 2" : font.face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

}  // namespace brimwell

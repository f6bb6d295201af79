#include "shell/layout.h"

#include <commctrl.h>

#include <algorithm>

#include "shell/control_ids.h"

namespace brimwell {
namespace {

// Tab goes through the lists and buttons first, in the order a player uses
// them: pick in the catalogue, check the selection, "Add hats", "Exit". The
// two read-only name boxes come after them: still reachable, for reading or
// copying a name, without standing between a list and its button.
// Label1 is wide enough for its longest line, "State: (Error/Abort)", in its
// 8-point font, and ends before the lists begin; it is three lines high, for
// the next step under "State: Finished" and the file a run waits for. The two name labels end
// where their boxes begin: a label stands right before its box in the
// order, and so above it.
const ControlSpec kControls[] = {
    {BRIMWELL_FILE1, L"LISTBOX", L"", 320, 16, 281, 97,
     WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, L"Hat catalogue"},
    {BRIMWELL_LIST1, L"LISTBOX", L"", 320, 208, 281, 108,
     WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,  // Delete removes
     L"Selected hats"},
    // How many of the 17 places the selection takes, under it.
    {BRIMWELL_SELECTION_COUNT, L"STATIC", L"", 320, 324, 281, 20, SS_LEFT | SS_NOPREFIX},
    {BRIMWELL_FINISH, L"BUTTON", L"Add hats", 320, 368, 137, 33, WS_TABSTOP | BS_PUSHBUTTON},
    {BRIMWELL_EXIT1, L"BUTTON", L"Exit", 464, 368, 137, 33, WS_TABSTOP | BS_PUSHBUTTON},
    {BRIMWELL_LABEL2, L"STATIC", L"File Name", 296, 136, 104, 17, SS_CENTER | SS_NOPREFIX},
    {BRIMWELL_TEXT1, L"EDIT", L"", 400, 128, 201, 25, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
     L"File name"},
    {BRIMWELL_LABEL3, L"STATIC", L"Hat Name", 296, 176, 104, 17, SS_CENTER | SS_NOPREFIX},
    {BRIMWELL_TEXT2, L"EDIT", L"", 400, 168, 201, 25, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
     L"Hat name"},
    {BRIMWELL_LABEL1, L"STATIC", L"Label1", 128, 336, 185, 46, SS_LEFT | SS_NOPREFIX},
    {BRIMWELL_PROGRESSBAR1, PROGRESS_CLASSW, L"", 80, 304, 145, 25, 0, L"Progress"},
    {BRIMWELL_PREVIEW, L"STATIC", L"Hat preview", 16, 216, 281, 25, SS_CENTER | SS_NOPREFIX},
    // Says where to choose the game while it is not found; hidden otherwise.
    // Below the preview, which never covers it.
    {BRIMWELL_GAME_NOTICE, L"STATIC", L"", 16, 252, 281, 44, SS_LEFT | SS_NOPREFIX},
    {BRIMWELL_IMAGE1, L"STATIC", L"", 16, 16, 281, 193, SS_OWNERDRAW, L"Hat preview picture"},
};

const RECT kPanels[] = {
    {124, 332, 317, 386},  // Label1, the status line
    {12, 212, 301, 245},   // "Hat preview"
    {292, 132, 404, 157},  // "File Name", under Text1's left edge
    {292, 172, 404, 197},  // "Hat Name", under Text2's left edge
    {316, 320, 605, 348},  // the count of the selection
};

}  // namespace

std::span<const ControlSpec> controlSpecs() { return kControls; }
std::span<const RECT> labelPanels() { return kPanels; }

SIZE Scaling::background(SIZE picture, SIZE client) const {
  if (picture.cx <= 0 || picture.cy <= 0) return picture;
  SIZE size{(*this)(picture.cx), (*this)(picture.cy)};
  // Rounding (or a picture cut smaller than the design) must not leave a strip.
  if (size.cx < client.cx) size = {client.cx, MulDiv(picture.cy, client.cx, picture.cx)};
  if (size.cy < client.cy) size = {MulDiv(picture.cx, client.cy, picture.cy), client.cy};
  return size;
}

}  // namespace brimwell

#include "shell/layout.h"

#include <commctrl.h>

#include <algorithm>

#include "shell/control_ids.h"

namespace brimwell {
namespace {

// Label1 is wide enough for its longest text, "State: (Error/Abort)", in its
// 8-point font, and ends before the lists begin.
const ControlSpec kControls[] = {
    {BRIMWELL_FILE1, L"LISTBOX", L"", 320, 16, 281, 97,
     WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT},
    {BRIMWELL_TEXT1, L"EDIT", L"", 400, 128, 201, 25, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
    {BRIMWELL_TEXT2, L"EDIT", L"", 400, 168, 201, 25, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
    {BRIMWELL_FINISH, L"BUTTON", L"Add hats", 320, 368, 137, 33, WS_TABSTOP | BS_PUSHBUTTON},
    {BRIMWELL_LABEL1, L"STATIC", L"Label1", 128, 336, 185, 25, SS_LEFT | SS_NOPREFIX},
    {BRIMWELL_LIST1, L"LISTBOX", L"", 320, 208, 281, 108,
     WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT},  // Delete removes
    {BRIMWELL_PROGRESSBAR1, PROGRESS_CLASSW, L"", 80, 304, 145, 25, 0},
    {BRIMWELL_EXIT1, L"BUTTON", L"Exit", 464, 368, 137, 33, WS_TABSTOP | BS_PUSHBUTTON},
    {BRIMWELL_PREVIEW, L"STATIC", L"Hat preview", 16, 216, 281, 25, SS_CENTER | SS_NOPREFIX},
    // The two name labels reach under the left edge of their edit boxes:
    // they must not paint over them.
    {BRIMWELL_LABEL2, L"STATIC", L"File Name", 296, 136, 113, 17, SS_CENTER | SS_NOPREFIX | WS_CLIPSIBLINGS},
    {BRIMWELL_LABEL3, L"STATIC", L"Hat Name", 296, 176, 113, 17, SS_CENTER | SS_NOPREFIX | WS_CLIPSIBLINGS},
    {BRIMWELL_IMAGE1, L"STATIC", L"", 16, 16, 281, 193, SS_OWNERDRAW},
};

const RECT kPanels[] = {
    {124, 332, 317, 365},  // Label1, the status line
    {12, 212, 301, 245},   // "Hat preview"
    {292, 132, 404, 157},  // "File Name", under Text1's left edge
    {292, 172, 404, 197},  // "Hat Name", under Text2's left edge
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

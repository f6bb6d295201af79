#include "shell/last_input.h"

namespace brimwell {
namespace {

bool keyPressedLast = false;    // the last key or mouse button was a key
bool handlingKey = false;       // the message being handled is a key's
bool handlingMenuItem = false;  // ... or an item chosen in a menu

}  // namespace

void noteInput(const MSG& message) {
  const UINT m = message.message;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)
    keyPressedLast = true;
  else if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
           m == WM_NCRBUTTONDOWN)
    keyPressedLast = false;
  handlingKey = m >= WM_KEYFIRST && m <= WM_KEYLAST;
  // A menu posts its item as a command without a control.
  handlingMenuItem = m == WM_COMMAND && message.lParam == 0;
}

// A key pressed on the control (Enter, Space, a shortcut), or a menu item
// chosen with the keys. A command sent from elsewhere is no key.
bool lastInputFromKeyboard() { return handlingKey || (handlingMenuItem && keyPressedLast); }

}  // namespace brimwell

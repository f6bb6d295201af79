#include "shell/last_input.h"

namespace brimwell {
namespace {

bool fromKeyboard = false;

}  // namespace

void noteInput(const MSG& message) {
  if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) fromKeyboard = true;
  else if (message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN ||
           message.message == WM_MBUTTONDOWN || message.message == WM_NCLBUTTONDOWN ||
           message.message == WM_NCRBUTTONDOWN)
    fromKeyboard = false;
}

bool lastInputFromKeyboard() { return fromKeyboard; }

}  // namespace brimwell

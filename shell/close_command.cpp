#include "shell/close_command.h"

namespace brimwell {
namespace {

// The menu-item record in its 44-byte form, without the item bitmap field.
constexpr UINT kMenuItemInfoSize = 44;
static_assert(offsetof(MENUITEMINFOA, cch) + sizeof(UINT) == kMenuItemInfoSize || sizeof(void*) != 4);

constexpr UINT kReadMask = MIIM_ID | MIIM_TYPE | MIIM_DATA;  // 0x32
constexpr UINT kWriteMask = kReadMask | MIIM_STATE;          // 0x33
constexpr UINT kNewCloseId = static_cast<UINT>(-10);

}  // namespace

std::string disableCloseCommand(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  char text[50] = {};
  MENUITEMINFOA item{};
  item.cbSize = kMenuItemInfoSize;
  item.fMask = kReadMask;
  item.dwTypeData = text;
  item.cch = sizeof text;
  GetMenuItemInfoA(menu, SC_CLOSE, FALSE, &item);
  std::string closeItemText(text, item.cch < sizeof text ? item.cch : sizeof text);

  std::string data = closeItemText;  // followed by its zero
  item.fMask = kWriteMask;
  item.fState = MF_GRAYED;  // greyed only: MFS_GRAYED (3) would also set the disabled bit
  item.dwItemData = SC_CLOSE;
  item.wID = kNewCloseId;
  item.fType = MFT_STRING;
  item.dwTypeData = data.data();
  item.cch = static_cast<UINT>(closeItemText.size() + 1);
  SetMenuItemInfoA(menu, SC_CLOSE, FALSE, &item);
  return closeItemText;
}

}  // namespace brimwell

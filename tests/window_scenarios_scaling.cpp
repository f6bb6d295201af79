// The window at the display's scaling the driver runs at (the end-to-end
// script runs it at 96, 144 and 192 DPI): the background covers the client area,
// the status line fits its longest text, and a screenshot is kept for the
// eye. Then the keyboard: where the focus is, Enter on the catalogue, Tab.
#include <cstdlib>

#include "tests/window_driver.h"

using namespace driver;

namespace {

// Columns (or rows) along an edge that show mostly the plain 3-D face
// colour, which is what shows where the background does not reach.
int faceStrips(const Capture& c, bool columns) {
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  const int lines = columns ? c.width : c.height, length = columns ? c.height : c.width;
  int strips = 0;
  for (int line = 0; line < lines; ++line) {
    int plain = 0;
    for (int i = 0; i < length; ++i) plain += (columns ? c.at(line, i) : c.at(i, line)) == face;
    if (plain * 2 > length) ++strips;
  }
  return strips;
}

void displayScaling() {
  registerGame(true);
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "the window for the scaling checks");
  // Once a message gets through, start-up (and its first painting) is over.
  SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, nullptr);
  RECT client;
  GetClientRect(main, &client);
  const int edge = scaled(8);
  const Capture right = capture(main, RECT{client.right - edge, 0, client.right, client.bottom});
  const Capture bottom = capture(main, RECT{0, client.bottom - edge, client.right, client.bottom});
  check(faceStrips(right, true) == 0, "at " + std::to_string(dpi) + " DPI the background reaches the right edge");
  check(faceStrips(bottom, false) == 0, "at " + std::to_string(dpi) + " DPI the background reaches the bottom edge");

  // The "File Name" and "Hat Name" labels end at the left edge of their edit
  // boxes; the boxes stay whole there (no background over them). Emptied,
  // so that only a label could darken that edge.
  SendMessageW(program.control(BRIMWELL_TEXT1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  SendMessageW(program.control(BRIMWELL_TEXT2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  for (int top : {140, 180}) {
    const bool whole = waitFor(
        [&] {
          const Capture edge = capture(main, RECT{scaled(402), scaled(top), scaled(408), scaled(top + 8)});
          for (int y = 0; y < edge.height; ++y)
            for (int x = 0; x < edge.width; ++x)
              if (GetRValue(edge.at(x, y)) < 200) return false;
          return true;
        },
        3000);
    check(whole,
          "at " + std::to_string(dpi) + " DPI the edit box at " + std::to_string(top) + " is whole at its left edge");
  }

  // The status line's longest text fits the label, measured in the shipped
  // font (Quicksand Bold) at 8 points: 11 pixels high at 96 DPI, 16 at 144,
  // 21 at 192.
  const std::map<int, int> pixelHeight = {{96, 11}, {144, 16}, {192, 21}};
  check(pixelHeight.count(dpi) == 1, "a font height is known for " + std::to_string(dpi) + " DPI");
  const std::wstring fontFile = appDir + L"\\Worms 3D Font.ttf";
  check(AddFontResourceExW(fontFile.c_str(), FR_PRIVATE, nullptr) > 0, "the shipped font loads");
  HFONT labelFont = CreateFontW(-(pixelHeight.count(dpi) ? pixelHeight.at(dpi) : 11), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                                FALSE, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Quicksand");
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, labelFont);
  wchar_t face[LF_FACESIZE] = L"";
  GetTextFaceW(dc, LF_FACESIZE, face);
  check(std::wstring(face) == L"Quicksand", "the measuring font is Quicksand, not " + narrow(face));
  // Its longest texts: a run's state, and why "Start Worms 4 Mayhem" is greyed.
  RECT label;
  GetClientRect(program.control(BRIMWELL_LABEL1), &label);
  for (const std::wstring text : {L"State: (Error/Abort)", L"No Worms 4 Mayhem.exe", L"Game not found"}) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    check(extent.cx <= label.right && extent.cy <= label.bottom,
          "\"" + narrow(text) + "\" (" + std::to_string(extent.cx) + " x " + std::to_string(extent.cy) +
              ") fits Label1 (" + std::to_string(label.right) + " x " + std::to_string(label.bottom) + ")");
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(labelFont);
  RemoveFontResourceExW(fontFile.c_str(), FR_PRIVATE, nullptr);

  // A screenshot for the eye: three hats selected, one of them shown.
  for (int i : {0, 2, 4}) program.doubleClickCatalogue(i);
  waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 3; });
  program.selectCatalogue(4);
  waitFor([&] { return !textOf(program.control(BRIMWELL_TEXT2)).empty(); });
  Sleep(500);  // the preview's repaint
  if (const char* folder = std::getenv("WINDOW_SCREENSHOTS")) {
    RECT whole;
    GetWindowRect(main, &whole);
    const Capture shot = capture(main, RECT{0, 0, whole.right - whole.left, whole.bottom - whole.top}, true);
    const fs::path file = fs::path(folder) / ("window-" + std::to_string(dpi) + "dpi.bmp");
    check(shot.save(file), "the screenshot is written to " + file.string());
  }
  exitWithYes(program, "exit after the scaling checks");
}

// The program's keyboard focus, by control id (0 for none or another window).
int focusedId(Program& program) {
  HWND focus = program.focus();
  return focus && GetParent(focus) == program.window() ? GetDlgCtrlID(focus) : 0;
}

void pressKey(HWND target, WPARAM key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

void focusAndKeys() {
  registerGame(true);
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "the window for the keyboard checks");
  check(waitFor([&] { return focusedId(program) == BRIMWELL_FILE1; }, 5000),
        "File1 has the focus at start-up, not control " + std::to_string(focusedId(program)));

  // Tab goes round the controls in the screen's order; labels and the bar
  // take no focus.
  const int order[] = {BRIMWELL_LIST1, BRIMWELL_FINISH, BRIMWELL_EXIT1, BRIMWELL_TEXT1, BRIMWELL_TEXT2, BRIMWELL_FILE1};
  for (int expected : order) {
    pressKey(program.focus(), VK_TAB);
    check(waitFor([&] { return focusedId(program) == expected; }, 3000),
          "Tab moves to control " + std::to_string(expected) + ", not " + std::to_string(focusedId(program)));
  }

  // Enter on an entry adds it as a double-click does.
  const std::wstring entry = program.listItem(BRIMWELL_FILE1, 3);
  program.selectCatalogue(3);
  pressKey(program.control(BRIMWELL_FILE1), VK_RETURN);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 1; }, 5000) &&
            program.listItem(BRIMWELL_LIST1, 0) == entry,
        "Enter on File1 adds " + narrow(entry));

  // After a refusal box the focus is back where it was before.
  pressKey(program.focus(), VK_TAB);
  check(waitFor([&] { return focusedId(program) == BRIMWELL_LIST1; }, 3000), "Tab leaves File1 for List1");
  program.doubleClickCatalogue(3);
  program.answer(L"Brimwell 1.0 Beta", L"This hat is already selected", IDOK, "a selected hat again");
  check(waitFor([&] { return focusedId(program) == BRIMWELL_LIST1; }, 5000),
        "List1 has the focus again after the refusal box, not control " + std::to_string(focusedId(program)));
  check(program.listCount(BRIMWELL_LIST1) == 1, "the refused hat is not added");
  exitWithYes(program, "exit after the keyboard checks");
}

RegisterScenario scaling("15 display scaling", &displayScaling);
RegisterScenario keyboard("16 focus and keys", &focusAndKeys);

}  // namespace

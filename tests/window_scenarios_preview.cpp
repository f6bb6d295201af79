// A catalogue hat without a .jpg shows its own model, drawn at the box's
// size, and the line under it says so; a hat whose model can't be drawn
// keeps an empty box that says why. A screenshot of the drawn preview is
// kept at each scaling.
#include "tests/window_driver.h"

using namespace driver;

namespace {

std::wstring hatNameOf(const std::wstring& fileName) { return fileName.substr(0, fileName.find(L'.')); }

// The preview box as it shows now.
Capture previewBox(Program& program) {
  RECT box;
  GetWindowRect(program.control(BRIMWELL_IMAGE1), &box);
  HWND main = program.window();
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&box), 2);
  return capture(main, box);
}

int distance(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

void drawnPreview() {
  registerGame(true);
  const fs::path hats = fs::path(appDir) / L"custom_hats";
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "the window for the drawn preview");
  const std::wstring drawnHat = program.listItem(BRIMWELL_FILE1, 4), brokenHat = program.listItem(BRIMWELL_FILE1, 5);
  const std::string brokenModel = readFile(hats / brokenHat);
  fs::remove(hats / (hatNameOf(drawnHat) + L".jpg"));
  fs::remove(hats / (hatNameOf(brokenHat) + L".jpg"));
  std::ofstream(hats / brokenHat, std::ios::binary) << "MOIK";

  program.selectCatalogue(4);
  check(waitFor([&] { return textOf(program.control(BRIMWELL_PREVIEW)) == L"Hat preview: drawn from the model"; }),
        "the line under a hat without a .jpg says it is drawn from the model, not \"" +
            narrow(textOf(program.control(BRIMWELL_PREVIEW))) + "\"");
  Sleep(300);  // the box's repaint
  const Capture drawn = previewBox(program);
  // The renderer's light background in the corner, the hat in the middle.
  const COLORREF corner = drawn.at(2, 2), middle = drawn.at(drawn.width / 2, drawn.height / 2);
  check(distance(corner, RGB(237, 237, 242)) < 12 && distance(middle, corner) > 60,
        "the box shows the drawn hat (corner " + std::to_string(distance(corner, RGB(237, 237, 242))) +
            " from the background, middle " + std::to_string(distance(middle, corner)) + " from the corner)");
  keepScreenshot(main, "drawn-preview");

  program.selectCatalogue(5);
  check(waitFor([&] { return textOf(program.control(BRIMWELL_PREVIEW)) == L"No preview: the model can't be drawn"; }),
        "the line under a hat whose model can't be drawn says so, not \"" +
            narrow(textOf(program.control(BRIMWELL_PREVIEW))) + "\"");
  Sleep(300);
  const Capture empty = previewBox(program);
  int text = 0, window = 0;
  for (int y = 0; y < empty.height; ++y)
    for (int x = 0; x < empty.width; ++x) (empty.at(x, y) == GetSysColor(COLOR_WINDOW) ? window : text) += 1;
  check(window > empty.width * empty.height / 2 && text > 50,
        "the empty box says why in the player's colours (" + std::to_string(text) + " pixels of text)");
  keepScreenshot(main, "undrawable-preview");

  exitWithYes(program, "exit after the drawn previews");
  std::ofstream(hats / brokenHat, std::ios::binary) << brokenModel;
}

RegisterScenario preview("73 drawn preview", &drawnPreview);

}  // namespace

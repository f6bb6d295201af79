// A catalogue hat without a .jpg shows its own model, drawn at the box's
// size, and the line under it says so; a hat whose model can't be drawn
// keeps an empty box that says why. A square .jpg keeps its proportions in
// the box, centred, every row in its own colours. A screenshot of each is
// kept at each scaling.
#include "preview/picture_encoding.h"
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

// Bands of known colours, 32 rows each, in a square .jpg: drawn square as
// high as the box, centred, and every row of the picture in the colour of
// its band (a row that lost a channel is far from it).
const COLORREF kBands[] = {RGB(255, 128, 0), RGB(0, 64, 255), RGB(40, 200, 90), RGB(240, 240, 240),
                           RGB(20, 20, 20),  RGB(200, 30, 160), RGB(255, 220, 0), RGB(0, 160, 200)};

std::string bandedJpeg() {
  brimwell::RgbPicture picture;
  picture.width = picture.height = 256;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const COLORREF c = kBands[y / 32];
      picture.rgb.insert(picture.rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  auto bytes = brimwell::encodePicture(picture, brimwell::PictureFileType::Jpeg);
  return bytes ? *bytes : std::string();
}

void fittedJpegPreview() {
  registerGame(true);
  const fs::path hats = fs::path(appDir) / L"custom_hats";
  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "the window for the fitted .jpg preview");
  const std::wstring hat = program.listItem(BRIMWELL_FILE1, 2);
  const fs::path jpeg = hats / (hatNameOf(hat) + L".jpg");
  const std::string before = readFile(jpeg);
  std::ofstream(jpeg, std::ios::binary) << bandedJpeg();
  program.selectCatalogue(2);
  check(waitFor([&] { return textOf(program.control(BRIMWELL_TEXT1)) == hat; }), "the banded hat is picked");
  Sleep(300);  // the box's repaint
  const Capture box = previewBox(program);
  // The picture's columns: those whose middle row is the band's colour.
  const int middle = box.height * 9 / 16;  // inside the fifth band (rows 128 to 159)
  int left = -1, right = -1;
  for (int x = 0; x < box.width; ++x)
    if (distance(box.at(x, middle), kBands[4]) < 60) {
      if (left < 0) left = x;
      right = x;
    }
  const int width = right - left + 1;
  check(left >= 0 && std::abs(width - box.height) <= 2,
        "the square picture is drawn square, as high as the box (" + std::to_string(width) + " wide, the box " +
            std::to_string(box.height) + " high)");
  check(left >= 0 && std::abs(left - (box.width - right - 1)) <= 2,
        "... and centred (" + std::to_string(left) + " pixels left of it, " + std::to_string(box.width - right - 1) +
            " right)");
  // Every row, away from the bands' edges, in its band's colour, across the picture.
  int wrongRows = 0;
  std::string firstWrong;
  for (int y = 0; y < box.height; ++y) {
    const double source = (y + 0.5) * 256 / box.height;
    if (std::fmod(source, 32.0) < 3 || std::fmod(source, 32.0) > 29) continue;
    const COLORREF expected = kBands[static_cast<int>(source) / 32];
    for (int x : {left + width / 8, left + width / 2, right - width / 8}) {
      if (left < 0 || distance(box.at(x, y), expected) <= 40) continue;
      if (wrongRows++ == 0)
        firstWrong = "row " + std::to_string(y) + " column " + std::to_string(x) + " is " +
                     std::to_string(box.at(x, y)) + ", its band " + std::to_string(expected);
      break;
    }
  }
  check(wrongRows == 0, "every row of the preview is in its band's colour (" + std::to_string(wrongRows) +
                            " rows are not; " + firstWrong + ")");
  keepScreenshot(main, "fitted-jpg-preview");
  exitWithYes(program, "exit after the fitted .jpg preview");
  if (before.empty())
    fs::remove(jpeg);
  else
    std::ofstream(jpeg, std::ios::binary) << before;
}

RegisterScenario preview("73 drawn preview", &drawnPreview);
RegisterScenario fitted("74 fitted .jpg preview", &fittedJpegPreview);

}  // namespace

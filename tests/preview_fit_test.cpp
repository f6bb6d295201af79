// A preview fitted into its box: proportions kept, centred, and every row of
// the scaled picture in the colours of the rows it comes from (no row that
// loses a channel, no stretched picture).
#include "shell/preview_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace brimwell {
namespace {

struct FitCase {
  const char* what;
  int pictureWidth, pictureHeight, boxWidth, boxHeight;
  FittedRect expected;
};

// The smaller ratio decides the size, and results are rounded down. For 256x256 in 281x193, the
// height limits it to 193x193, with left (281-193)/2 = 44. For 512x128, the height is 281*128/512
// = 70.25, so 70, with top (193-70)/2 = 61. For 100x400, the width is 48, with left 116. A
// zero-sized picture or box gives an all-zero rect.
const FitCase kFitCases[] = {
    {"a square picture in the box at 96 DPI", 256, 256, 281, 193, {44, 0, 193, 193}},
    {"a square picture in the box at 120 DPI", 256, 256, 351, 241, {55, 0, 241, 241}},
    {"a square picture in the box at 144 DPI", 256, 256, 421, 289, {66, 0, 289, 289}},
    {"a wide picture fills the width", 512, 128, 281, 193, {0, 61, 281, 70}},
    {"a tall picture fills the height", 100, 400, 281, 193, {116, 0, 48, 193}},
    {"a picture of the box's own size stays", 281, 193, 281, 193, {0, 0, 281, 193}},
    {"a small picture grows to the box", 16, 16, 281, 193, {44, 0, 193, 193}},
    {"an empty picture", 0, 256, 281, 193, {}},
    {"an empty box", 256, 256, 0, 193, {}},
};

TEST(PreviewFit, KeepsProportionsAndCentres) {
  for (const FitCase& c : kFitCases) {
    const FittedRect r = fitInside(c.pictureWidth, c.pictureHeight, c.boxWidth, c.boxHeight);
    EXPECT_EQ(r, c.expected) << c.what << ": " << r.left << "," << r.top << " " << r.width << "x" << r.height;
  }
}

// A picture of bands of known colours, one band every `band` rows, blue,
// green, red and a fourth byte, as Windows keeps pixels.
using Colour = std::array<int, 3>;  // red, green, blue
const Colour kBands[] = {{255, 128, 0}, {0, 64, 255}, {40, 200, 90}, {250, 250, 250}, {10, 10, 10}, {200, 30, 160}};

// Pixels are stored blue, green, red, then 255. Row y takes band y / band, wrapping around the six
// colours, so one band of 1 changes colour on every row.
std::vector<std::uint8_t> bandedPicture(int width, int height, int band) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Colour& c = kBands[static_cast<std::size_t>(y / band) % std::size(kBands)];
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]),
                                   static_cast<std::uint8_t>(c[0]), 255});
    }
  return pixels;
}

TEST(PreviewFit, EveryRowKeepsTheColoursItComesFrom) {
  struct Case {
    int width, height, band, toWidth, toHeight;
  };
  const Case cases[] = {{256, 256, 32, 193, 193}, {256, 256, 32, 289, 289}, {256, 256, 32, 241, 241},
                        {256, 256, 1, 193, 193},  {64, 48, 8, 281, 193},    {300, 200, 25, 281, 187}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                             std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight);
    const auto scaled = scaledPixels(bandedPicture(c.width, c.height, c.band), c.width, c.height, c.toWidth, c.toHeight);
    ASSERT_EQ(scaled.size(), static_cast<std::size_t>(c.toWidth) * c.toHeight * 4) << what;
    for (int y = 0; y < c.toHeight; ++y) {
      // The rows of the picture this row covers, and their bands' colours.
      const double top = static_cast<double>(y) * c.height / c.toHeight;
      const double bottom = static_cast<double>(y + 1) * c.height / c.toHeight;
      // The bounds start inverted, so the first covered band sets both of them.
      Colour low{255, 255, 255}, high{0, 0, 0};
      for (int from = static_cast<int>(top); from < c.height && from < bottom; ++from) {
        const Colour& band = kBands[static_cast<std::size_t>(from / c.band) % std::size(kBands)];
        for (int k = 0; k < 3; ++k) {
          low[k] = std::min(low[k], band[k]);
          high[k] = std::max(high[k], band[k]);
        }
      }
      for (int x = 0; x < c.toWidth; ++x) {
        const std::uint8_t* p = &scaled[(static_cast<std::size_t>(y) * c.toWidth + x) * 4];
        const Colour got{p[2], p[1], p[0]};
        // One step of slack allows for rounding. Any value outside the covered bands' range means
        // a channel was lost or a row was mixed in from outside the span.
        for (int k = 0; k < 3; ++k)
          ASSERT_TRUE(got[k] >= low[k] - 1 && got[k] <= high[k] + 1)
              << what << ": row " << y << ", column " << x << ", channel " << k << " is " << got[k]
              << ", the rows it comes from hold " << low[k] << " to " << high[k];
      }
    }
  }
}

TEST(PreviewFit, RefusesPixelsThatDontMatchTheirSize) {
  const auto pixels = bandedPicture(4, 4, 1);
  // 4x5 claims 80 bytes but only 64 are given, so the result is empty; a zero target width is
  // refused the same way.
  EXPECT_TRUE(scaledPixels(pixels, 4, 5, 2, 2).empty());
  EXPECT_TRUE(scaledPixels(pixels, 4, 4, 0, 2).empty());
  // When the sizes are equal, the pixels come back unchanged.
  EXPECT_EQ(scaledPixels(pixels, 4, 4, 4, 4), pixels);
}

}  // namespace
}  // namespace brimwell

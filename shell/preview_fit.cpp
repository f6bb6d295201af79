/*
 * Fits a picture inside a box, keeping its shape. Also resizes four-channel pixels by area
 * averaging, where each new pixel is the weighted mean of the source pixels it covers. coversOf
 * works out, per axis, which source pixels each new pixel covers and with what share. scaledPixels
 * applies these across each row into a buffer of doubles, then down each column, rounding only at
 * the end.
 */
#include "shell/preview_fit.h"

#include <algorithm>
#include <cmath>

namespace brimwell {
namespace {

// Four bytes per pixel, each averaged on its own.
constexpr int kChannels = 4;

// The source pixels one new pixel covers along one axis, with the share of
// each; the shares of one new pixel add up to 1.
struct Cover {
  int first = 0;
  std::vector<double> shares;
};

std::vector<Cover> coversOf(int from, int to) {
  std::vector<Cover> covers(static_cast<std::size_t>(to));
  // Scaling from 5 to 2 gives a step of 2.5. New pixel 0 covers 0 to 2.5, with shares 0.4, 0.4 and
  // 0.2; new pixel 1 covers 2.5 to 5, with shares 0.2, 0.4 and 0.4.
  const double step = static_cast<double>(from) / to;
  for (int d = 0; d < to; ++d) {
    // end is capped at `from` so floating-point rounding never reaches past the last source pixel.
    const double begin = d * step, end = std::min<double>(from, (d + 1) * step);
    Cover& c = covers[static_cast<std::size_t>(d)];
    c.first = std::min(from - 1, static_cast<int>(std::floor(begin)));
    for (int s = c.first; s < from && s < end; ++s)
      c.shares.push_back((std::min<double>(end, s + 1) - std::max<double>(begin, s)) / (end - begin));
  }
  return covers;
}

}  // namespace

FittedRect fitInside(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  // The side that meets the box first decides; the other is rounded, never past the box.
  FittedRect r;
  // The two shapes are compared by cross-multiplying in 64 bits, which needs no division and can't
  // overflow. A 400 × 200 picture in a 100 × 100 box gives width 100, height (200×100 + 200)/400 =
  // 50, left 0 and top 25.
  if (static_cast<long long>(pictureWidth) * boxHeight >= static_cast<long long>(pictureHeight) * boxWidth) {
    r.width = boxWidth;
    r.height = static_cast<int>((static_cast<long long>(pictureHeight) * boxWidth + pictureWidth / 2) / pictureWidth);
  } else {
    r.height = boxHeight;
    r.width = static_cast<int>((static_cast<long long>(pictureWidth) * boxHeight + pictureHeight / 2) / pictureHeight);
  }
  // Clamping keeps a very thin picture at least one pixel wide or high.
  r.width = std::clamp(r.width, 1, boxWidth);
  r.height = std::clamp(r.height, 1, boxHeight);
  r.left = (boxWidth - r.width) / 2;
  r.top = (boxHeight - r.height) / 2;
  return r;
}

std::vector<std::uint8_t> scaledPixels(std::span<const std::uint8_t> pixels, int width, int height, int toWidth,
                                       int toHeight) {
  // Any non-positive size, or pixels that are not exactly width × height × 4 bytes, gives an empty
  // result.
  if (width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * height * kChannels)
    return {};
  // Across first, into a picture of the new width and the old height, then down.
  const std::vector<Cover> across = coversOf(width, toWidth), down = coversOf(height, toHeight);
  // Sums stay as doubles between the two passes, so the result is rounded only once.
  std::vector<double> rows(static_cast<std::size_t>(toWidth) * height * kChannels, 0.0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < toWidth; ++x) {
      const Cover& c = across[static_cast<std::size_t>(x)];
      double* to = &rows[(static_cast<std::size_t>(y) * toWidth + x) * kChannels];
      for (std::size_t i = 0; i < c.shares.size(); ++i) {
        const std::uint8_t* from = &pixels[(static_cast<std::size_t>(y) * width + c.first + i) * kChannels];
        for (int k = 0; k < kChannels; ++k) to[k] += from[k] * c.shares[i];
      }
    }
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(toWidth) * toHeight * kChannels);
  for (int y = 0; y < toHeight; ++y) {
    const Cover& c = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < toWidth; ++x)
      for (int k = 0; k < kChannels; ++k) {
        double sum = 0;
        for (std::size_t i = 0; i < c.shares.size(); ++i)
          sum += rows[((c.first + i) * toWidth + x) * kChannels + k] * c.shares[i];
        // Each channel is rounded to the nearest whole value and clamped to 0..255.
        scaled[(static_cast<std::size_t>(y) * toWidth + x) * kChannels + k] =
            static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
      }
  }
  return scaled;
}

}  // namespace brimwell

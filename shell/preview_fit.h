#pragma once
// A preview picture fitted into its box: as large as the box allows, its
// proportions kept, centred; and its pixels scaled to that size here, by
// area averaging, so that the system's stretching (which under Wine loses a
// colour channel on a row of some pictures) never draws a preview.
// Portable, so that the drawing is tested natively.
#include <cstdint>
#include <span>
#include <vector>

namespace brimwell {

struct FittedRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const FittedRect&) const = default;
};

// Where a `pictureWidth` × `pictureHeight` picture stands in a `boxWidth` ×
// `boxHeight` box; empty for an empty picture or box.
FittedRect fitInside(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// `pixels` (`width` × `height`, four bytes a pixel, the first row first)
// scaled to `toWidth` × `toHeight`: each new pixel the average of the area of
// the picture it covers. Empty when a size is not positive or the pixels
// don't match it.
std::vector<std::uint8_t> scaledPixels(std::span<const std::uint8_t> pixels, int width, int height, int toWidth,
                                       int toHeight);

}  // namespace brimwell

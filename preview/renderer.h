#pragma once
// A small software renderer for hat previews: the scene's triangles seen
// from the front and a little above, fitted to the picture by their own
// vertices (a model's stored bounding boxes are not to be trusted), lit by
// a light from the front above, depth-tested and smoothed by drawing at a
// multiple of the size and averaging.

#include <cstdint>
#include <vector>

#include "fileio/status.h"
#include "preview/scene.h"

namespace brimwell {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // the first row first, three bytes a pixel
};

struct PreviewView {
  int width = 280;  // the window's preview box at 96 DPI
  int height = 190;
  // The scene turned about its upright axis (Y), then tipped towards the
  // viewer, so that the top of a hat shows.
  float turnDegrees = 25;
  float tipDegrees = 20;
  float margin = 0.08f;  // share of the picture kept free on each side
  int samples = 3;       // drawn at samples × samples points a pixel
  Colour background{0.93f, 0.93f, 0.95f, 1};
};

// Fails when the scene holds no triangle that can be drawn (none at all, or
// none with a finite area), so that a blank picture is never taken for a
// hat.
Result<RgbPicture> drawScene(const Scene& scene, const PreviewView& view = {});

}  // namespace brimwell

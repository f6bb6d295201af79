#pragma once
// A modder's model (model/hat_source.h) made into a hat the game can load:
// the limits checked, normals smoothed where the file has none, each
// material's picture read (or, when it can't be, its colour used and the
// picture named in the notes), then written by model/xom_writer.

#include <cstddef>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/status.h"
#include "model/hat_source.h"
#include "model/xom_writer.h"

namespace brimwell {

inline constexpr std::size_t kMostHatTriangles = 20000;

// Refuses more than kMostHatTriangles, naming the file, the count and the
// remedy; a reader may call it before it sets aside room for the triangles.
Status checkTriangleCount(const std::string& fileName, std::size_t triangles);

struct BuiltHat {
  HatModel hat;
  std::size_t triangles = 0, vertices = 0;
  std::vector<std::string> notes;  // pictures that could not be used, and why
};

// Refuses, naming the file: no triangles; more than kMostHatTriangles.
Result<BuiltHat> buildHat(FileSystem& fs, SourceModel source, const std::string& hatName);

}  // namespace brimwell

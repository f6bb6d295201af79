#pragma once
// Writes a static hat model built as the game's own static models are: the
// contents (XGraphSet) name the world, an XInteriorNode holding one XGroup
// with its transform, and under it one XShape per surface, each with an
// XSimpleShader (an XMaterial and, when it has a picture, an XOglTextureMap
// naming an XImage) and an XIndexedTriangleSet (points, normals, texture
// coordinates where textured, indices); then the six classes every game
// model ends with (collision, exported and detail-object data, the
// contents, an empty animation library and its info). Only classes, versions
// and fields the game's models use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileio/status.h"
#include "model/xom_model.h"

namespace brimwell {

// A picture as the game stores it: A8R8G8B8 with the bytes red, green, blue,
// alpha, the first row the one at v = 0 (a picture's bottom row), one level.
struct HatPicture {
  std::uint16_t width = 0, height = 0;
  std::string pixels;  // width × height × 4 bytes
};

// One surface of the hat: a mesh with one material.
struct HatSurface {
  std::string name;
  XomVec4 colour{1, 1, 1, 1};          // the material's diffuse colour
  std::optional<HatPicture> picture;   // then texCoords has one entry per position
  std::vector<XomVec3> positions;
  std::vector<XomVec3> normals;        // one per position
  std::vector<XomVec2> texCoords;
  std::vector<std::uint16_t> indices;  // three a triangle
};

struct HatModel {
  std::string name;  // the group's name
  std::vector<HatSurface> surfaces;
};

// The file's bytes. Refuses (naming the surface) what the format can't hold
// or the reader would refuse: no surface, a surface without triangles, sets
// of other sizes than its positions, an index past them, more points than
// 16-bit indices reach, a picture whose pixels don't match its size.
Result<std::string> writeHatModel(const HatModel& hat);

}  // namespace brimwell

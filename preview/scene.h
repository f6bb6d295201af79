#pragma once
// What the preview renderer draws: triangles in the model's own space with
// the transform that places them in the scene, their material's colour and
// their picture, already decoded. It knows nothing of the model file; the
// model's scene is turned into this by model_scene.h.

#include <cstdint>
#include <vector>

namespace brimwell {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
};

// An affine transform of row vectors, as the model stores it: a point p
// becomes p.x·rows[0] + p.y·rows[1] + p.z·rows[2] + rows[3].
struct Transform {
  Vec3 rows[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
};

Vec3 applyTransform(const Transform& t, Vec3 p);
// `inner` first, then `outer`: a child's transform before its parent's.
Transform thenApply(const Transform& inner, const Transform& outer);

// A decoded picture: width × height pixels, the first row first, each
// pixel red, green, blue, alpha (one byte each).
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool clampS = false;  // the picture is not repeated across (S) or down (T)
  bool clampT = false;
};

struct ShapeMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;           // none, or one per position
  std::vector<Vec2> texCoords;         // none, or one per position
  std::vector<Colour> colours;         // none, one for all, or one per position
  std::vector<std::uint32_t> indices;  // three per triangle
  Transform toScene;
  Colour diffuse;    // the material's colour (white without one)
  int texture = -1;  // into Scene::textures; -1: none
};

struct Scene {
  std::vector<ShapeMesh> shapes;
  std::vector<Texture> textures;
};

}  // namespace brimwell

/*
 * Turns a SourceModel into a BuiltHat. The triangle and vertex totals of all surfaces are counted
 * first, and the model is refused when it has no triangles or too many. Then each surface with
 * triangles gets smoothed normals when it lacks one per point, its picture read from a file or
 * from bytes, and any opacity picture folded into that picture's alpha. A picture that can't be
 * used goes into notes and the surface keeps its plain colour, so picture problems never fail the
 * build.
 */
#include "model/hat_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "fileio/paths.h"
#include "model/picture_file.h"

namespace brimwell {
namespace {

XomVec3 minus(const XomVec3& a, const XomVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
XomVec3 cross(const XomVec3& a, const XomVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Each vertex gets the sum of the (area-weighted) normals of the triangles
// at its point, so that corners split only by their texture coordinates
// still look smooth.
void smoothNormals(SourceSurface& s) {
  // Points are matched by their exact coordinates, so copies of one point split by their texture
  // coordinates share one sum.
  std::map<std::tuple<float, float, float>, XomVec3> atPoint;
  auto key = [](const XomVec3& p) { return std::make_tuple(p.x, p.y, p.z); };
  for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) {
    const XomVec3 &a = s.positions[s.indices[t]], &b = s.positions[s.indices[t + 1]],
                  &c = s.positions[s.indices[t + 2]];
    // The cross product's length is twice the triangle's area, which gives the area weighting; its
    // direction follows the winding a, b, c.
    const XomVec3 n = cross(minus(b, a), minus(c, a));
    for (const XomVec3* p : {&a, &b, &c}) {
      XomVec3& sum = atPoint[key(*p)];
      sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
    }
  }
  s.normals.clear();
  for (const XomVec3& p : s.positions) {
    const XomVec3 n = atPoint[key(p)];
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A point whose triangle normals cancel out, or whose triangles have no area, gets (0, 1, 0).
    s.normals.push_back(length > 0 && std::isfinite(length) ? XomVec3{n.x / length, n.y / length, n.z / length}
                                                             : XomVec3{0, 1, 0});
  }
}

// An OBJ's map_d: the opacity picture's brightness (its first channel)
// becomes each texel's alpha, over the surface's colour picture where it has
// one (each texel takes the nearest of the opacity picture), else over a
// picture of the material's colour.
void applyOpacityPicture(FileSystem& fs, SourceSurface& s, HatSurface& out, std::vector<std::string>& notes) {
  // Relies on buildHat's order: out.picture is already set when the colour picture was read, and s
  // still holds its positions, which are moved only after this call.
  const std::string name(fileNameOf(s.opacityPath));
  // When a colour picture was read, its texture coordinates were already found to cover every
  // point.
  if (!out.picture && s.texCoords.size() != s.positions.size()) {
    notes.push_back("Could not use the opacity picture " + name +
                    ": its surface has no texture coordinates; the hat is as opaque as its material says.");
    return;
  }
  auto opacity = readPictureFile(fs, s.opacityPath);
  if (!opacity) {
    notes.push_back("Could not use the opacity picture " + name + " (" + opacity.message() +
                    "); the hat is as opaque as its material says.");
    return;
  }
  if (!out.picture) {
    auto byte = [](float v) {
      // Maps 0–1 to a byte with rounding, e.g. 0.5 → 128; values outside that range are clamped.
      return static_cast<char>(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    };
    // Without a colour picture, one the opacity picture's size is filled with the material colour.
    // The surface colour becomes white with the material's alpha, so the colour now comes from the
    // texels.
    HatPicture flat;
    flat.width = opacity->width;
    flat.height = opacity->height;
    for (std::size_t i = 0; i < std::size_t{flat.width} * flat.height; ++i)
      flat.pixels += {byte(s.colour.x), byte(s.colour.y), byte(s.colour.z), '\xFF'};
    out.picture = std::move(flat);
    out.colour = {1, 1, 1, s.colour.w};
    out.texCoords = std::move(s.texCoords);
  }
  HatPicture& picture = *out.picture;
  for (std::size_t y = 0; y < picture.height; ++y)
    for (std::size_t x = 0; x < picture.width; ++x) {
      // Picks the nearest texel by integer scaling: for a 4×4 picture over a 2×2 opacity picture,
      // x = 3 reads column 3 × 2 / 4 = 1.
      const std::size_t from = (y * opacity->height / picture.height) * opacity->width + x * opacity->width / picture.width;
      const unsigned seen = static_cast<unsigned char>(opacity->pixels[from * 4]);
      char& alpha = picture.pixels[(y * picture.width + x) * 4 + 3];
      // Alpha is scaled by the opacity brightness: 255 × 128 / 255 = 128. White leaves alpha
      // unchanged and black makes it 0.
      alpha = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(alpha) * seen / 255));
    }
}

}  // namespace

Status checkTriangleCount(const std::string& fileName, std::size_t triangles) {
  // A model with exactly kMostHatTriangles passes.
  if (triangles <= kMostHatTriangles) return Status::success();
  return Status::failure(fileName + " has " + std::to_string(triangles) + " triangles; a hat may have at most " +
                         std::to_string(kMostHatTriangles) +
                         ". Reduce it in your 3D program (in Blender: the Decimate modifier) and export it again.");
}

Result<BuiltHat> buildHat(FileSystem& fs, SourceModel source, const std::string& hatName) {
  BuiltHat built;
  for (const SourceSurface& s : source.surfaces) {
    built.triangles += s.indices.size() / 3;
    built.vertices += s.positions.size();
  }
  if (built.triangles == 0) return Status::failure(source.fileName + " holds no triangles to make a hat of.");
  if (Status s = checkTriangleCount(source.fileName, built.triangles); !s) return s;
  built.hat.name = hatName;
  for (SourceSurface& s : source.surfaces) {
    if (s.indices.empty()) continue;
    // Normals that are not one per position (readers clear them when any vertex lacked one) are
    // rebuilt by smoothing.
    if (s.normals.size() != s.positions.size()) smoothNormals(s);
    HatSurface out;
    // The name ends at its first NUL character, if it has one.
    out.name = s.name.substr(0, s.name.find('\0'));
    out.colour = s.colour;
    if (!s.pictureProblem.empty())
      built.notes.push_back("Could not use the picture " + s.pictureProblem + "; the hat has its colour instead.");
    if (!s.opacityProblem.empty())
      built.notes.push_back("Could not use the opacity picture " + s.opacityProblem +
                            "; the hat is as opaque as its material says.");
    if (!s.picturePath.empty() || !s.pictureBytes.empty()) {
      const std::string picture = s.picturePath.empty() ? s.pictureName : std::string(fileNameOf(s.picturePath));
      // Texture coordinates must cover every point; readers clear them all when any vertex lacks
      // one.
      if (s.texCoords.size() != s.positions.size()) {
        built.notes.push_back("Could not use the picture " + picture +
                              ": its surface has no texture coordinates; the hat has its colour instead.");
      } else if (auto read = s.picturePath.empty() ? pictureFromFileBytes(s.pictureBytes, picture)
                                                   : readPictureFile(fs, s.picturePath);
                 !read) {
        built.notes.push_back("Could not use the picture " + picture + " (" + read.message() +
                              "); the hat has its colour instead.");
      } else {
        out.picture = std::move(*read);
        // With a picture, the colour becomes white with the material's opacity, so the texels give
        // the colour.
        out.colour = {1, 1, 1, s.colour.w};
        out.texCoords = std::move(s.texCoords);
      }
    }
    // Must run before the positions are moved below, since it compares the texture coordinates
    // against them.
    if (!s.opacityPath.empty()) applyOpacityPicture(fs, s, out, built.notes);
    out.positions = std::move(s.positions);
    out.normals = std::move(s.normals);
    out.indices.assign(s.indices.begin(), s.indices.end());
    built.hat.surfaces.push_back(std::move(out));
  }
  return built;
}

}  // namespace brimwell

/*
 * Sums one model's meshes and pictures into a short line of text: counts with singular or plural
 * nouns, triangle and vertex totals, and each picture's size and format named through
 * xomFormatName.
 */
#include "model/xom_summary.h"

namespace brimwell {
namespace {

// Chooses the noun by count: 1 gives "1 mesh", while 0 or 2 give "0 meshes" and "2 meshes".
std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string xomFormatName(std::uint32_t format) {
  static const char* const kNames[] = {"R8G8B8", "A8R8G8B8", "X8R8G8B8", "X1R5G5B5", "A1R5G5B5", "R5G6B5",
                                       "A8",     "P8",       "P4",       "DXT1",     "DXT3"};
  // Formats 0 to 10 index the table, so 9 gives "DXT1"; any larger value, such as 12, gives
  // "format 12".
  return format < std::size(kNames) ? kNames[format] : "format " + std::to_string(format);
}

std::string describeXomModel(const XomModel& model) {
  const XomScene& scene = model.scene;
  // 64-bit totals, so that many meshes' 32-bit or smaller counts can be summed without wrapping.
  std::uint64_t triangles = 0, vertices = 0;
  for (const XomMesh& mesh : scene.meshes) {
    triangles += mesh.triangles;
    vertices += mesh.vertices;
  }
  std::string text = counted(scene.meshes.size(), "mesh", "meshes") + " (" +
                     counted(triangles, "triangle", "triangles") + ", " + counted(vertices, "vertex", "vertices") +
                     "), " + counted(scene.images.size(), "picture", "pictures");
  // The first picture opens the parenthesis and later ones are joined by ", ", giving " (8x8
  // A8R8G8B8, 4x4 DXT1)".
  for (std::size_t i = 0; i < scene.images.size(); ++i) {
    const XomImage& image = scene.images[i];
    text += (i == 0 ? " (" : ", ") + std::to_string(image.width) + "x" + std::to_string(image.height) + " " +
            xomFormatName(image.format);
  }
  // The closing parenthesis is added only when the loop opened one, so a model without pictures
  // ends with "0 pictures".
  return scene.images.empty() ? text : text + ")";
}

}  // namespace brimwell

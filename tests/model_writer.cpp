// Writes a hat as the game's models hold one: the contents (XGraphSet) name
// the world, a group with a transform holds one shape, whose surface has a
// material and a texture, and whose mesh is a cone on a brim.
#include "tests/model_writer.h"

#include "model/xom_frame_writer.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace brimwell::test {
namespace {

// Part numbers, in the order of the class records below.
enum Part : std::uint32_t {
  // 1-based part numbers; the references written below as varints use them, and kPartsKnown is 15.
  kContents = 1,
  kWorld,
  kGroup,
  kShape,
  kShader,
  kMaterial,
  kTexture,
  kPicture,
  kMesh,
  kPoints,
  kNormals,
  kTexCoords,
  kColours,
  kIndices,
  kTransform,
  kPartsKnown = kTransform
};

// Writes the frame, then each part in Part order, recording class, start and length for each; a
// fault changes only the one field it names. segments sets the mesh's rings, width and pictureRows
// the picture's first level.
WrittenModel write(const ModelRecipe& recipe, int segments, int width, int pictureRows) {
  const ModelFault fault = recipe.fault;
  const bool unknownParts = fault == ModelFault::UnknownClassWithParts;
  // The last number of each record is its instance count: 0 for classes never written, 1 for each
  // written part. They sum to the 15 parts, and the records with 1 come in Part order.
  std::vector<XomTypeRecord> classes = {
      {"XContainer", "5E1CD446-48A3-44FE-A55A-E247B8F5E713", 0, 0},
      {"XNode", "BF1E8B2B-025D-4EB2-B937-05575E5771D3", 0, 0},
      {"XGraphSet", "64BF3D0B-3941-40BB-B179-8F882D14449B", 0, 1},
      {"XInteriorNode", "8BE307A9-B705-4753-9D80-55F01B2122F8", 0, 1},
      {"XGroup", "DED0CDAE-4DB7-42E2-84A7-8BC056730BA7", 0, 1},
      {"XShape", "F39F012E-DE00-451B-9B10-CB09402F24B4", 3, 1},
      {"XShader", "58A4C3A0-8C4D-4E94-AE28-975CC0D246E0", 0, 0},
      {"XSimpleShader", "21BE2651-4990-41C0-A528-E1562E8F1FD0", 0, 1},
      {"XAttribute", "8CB8D55A-66B7-4FC6-8635-E74C3CEC029B", 0, 0},
      {"XMaterial", "38CC48EC-6CAF-41FD-B74E-ED5C9E610BAE", 0, 1},
      {"XTextureStage", "73798F07-9792-4DDE-AD87-76D1AEA37684", 2, 0},
      {"XTextureMap", "EDE002E0-1BD1-4B80-8A2E-C2A042C58B1A", 0, 0},
      {"XOglTextureMap", "BB248D9C-0051-4E53-B0C1-60355A2D215F", 0, 1},
      {"XImage", "963FBF22-3230-4C89-A440-9566FEC7DAA4", 0, 1},
      {"XGeometry", "5B23F9B9-EF3F-4DE0-B7A9-87367921A69D", 0, 0},
      {"XIndexedTriangleSet", "99504FA1-C2D2-4E88-972C-38194B782488", 0, 1},
      {"XCoord3fSet", "896D8D3E-E9DE-42B1-ACD0-33B0249B2838", 0, 1},
      {"XNormal3fSet", "5A319FAB-2807-42CF-B8F5-E45CFD49DFE1", 0, 1},
      {"XTexCoord2fSet", "00F8A32F-30D6-4C86-B065-D3C986CF4CF0", 0, 1},
      {"XColor4ubSet", "1E96CAA0-6108-4256-9425-BB3D0075970B", 0, 1},
      {"XIndexSet", "3980830B-1963-43FA-B753-116C5DA74C16", 0, 1},
      {"XMatrix", "51672D19-B40A-4E08-B836-72A4CC51A649", 0, 1},
  };
  // The unknown class goes last. It is counted only when its part is written; without parts it has
  // no instances, and that model is accepted with no warning.
  if (fault == ModelFault::UnknownClassWithParts || fault == ModelFault::UnknownClassWithoutParts)
    classes.push_back({"XSkinShape", "0C0FFEE0-1234-4321-ABCD-0123456789AB", 0, unknownParts ? 1u : 0u});
  const std::uint32_t parts = kPartsKnown + (unknownParts ? 1 : 0);

  // Index 0 is "". StringPastTheTable writes strings.size(), 5, one past the last index 4.
  const std::vector<std::string> strings = {"", "world", recipe.name, recipe.name + " picture",
                                            recipe.name + " surface"};
  enum : std::uint32_t { kEmpty, kWorldName, kHatName, kPictureName, kSurfaceName };

  XomBytes w;
  XomFrame frame;
  frame.fileVersion = recipe.fileVersion;
  frame.classes = classes;
  frame.rootContainer = kContents;
  frame.strings = strings;
  frame.containers = parts;
  // The frame comes first, so every part's offset lies after it.
  writeXomFrame(w, frame);

  WrittenModel model;
  const char* partClass = "";
  std::size_t partStart = 0;
  // All but the first part, the contents, open with a container mark; the recorded start is before
  // the mark.
  auto begin = [&](const char* cls, bool marked = true) {
    partClass = cls;
    partStart = w.out.size();
    if (marked) w.containerMark();
  };
  // A part's length is everything written since begin, mark included.
  auto end = [&] { model.parts.push_back({partClass, partStart, w.out.size() - partStart}); };
  auto bounds = [&] {
    w.floats({0, 0.5f, 0, 1.5f});
    w.u32(0);  // bound mode
  };

  // The name picks the hat's two colours and its height (FNV-1a: the same
  // bytes in both builds).
  std::uint32_t seed = 2166136261u;
  for (char c : recipe.name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  // seed >> 29 keeps the top 3 bits, 0 to 7, so the height lies between 0.8 and 1.5.
  const float height = 0.8f + static_cast<float>(seed >> 29) * 0.1f;

  // The mesh: a ring of points on the brim's edge, a ring where the crown
  // meets the brim, and the crown's tip.
  const int points = 2 * segments + 1;
  // Each segment has two triangles on the brim, between the rings, and one up to the tip.
  const int triangles = 3 * segments;
  const float pi = 3.14159265f;

  // Written without a mark: the contents open the parts straight after the frame.
  begin("XGraphSet", false);
  w.varint(1);
  w.zeros(16);
  w.varint(kWorld);
  w.varint(kWorldName);
  end();

  begin("XInteriorNode");
  w.varint(1);
  w.varint(kGroup);
  bounds();
  w.varint(kWorldName);
  end();

  begin("XGroup");
  w.varint(kTransform);
  w.varint(1);
  // GroupHoldsItself makes the group's one child part 3, the group itself.
  w.varint(fault == ModelFault::GroupHoldsItself ? kGroup : kShape);
  bounds();
  // Only this reference changes, so the 3rd part is the one refused.
  w.varint(fault == ModelFault::StringPastTheTable ? static_cast<std::uint32_t>(strings.size()) : kHatName);
  end();

  begin("XShape");
  w.u32(0);
  w.varint(kShader);
  // Part 16 where only 15 exist, or the picture, part 8, where a mesh belongs.
  w.varint(fault == ModelFault::ReferencePastTheParts   ? parts + 1
           : fault == ModelFault::ReferenceToWrongClass ? kPicture
                                                        : kMesh);
  w.u32(0);
  w.varint(0);  // parameters
  bounds();
  w.varint(kHatName);
  end();

  begin("XSimpleShader");
  w.varint(1);
  w.varint(kTexture);
  w.varint(1);
  w.varint(kMaterial);
  w.u32(0);
  w.varint(kSurfaceName);
  end();

  begin("XMaterial");
  w.floats({1, 1, 1, 1});           // diffuse
  w.floats({0.3f, 0.3f, 0.3f, 1});  // ambient
  w.floats({0, 0, 0, 1});           // specular
  w.floats({0, 0, 0, 1});           // emissive
  w.zeros(4 * 4);                   // sources
  w.f32(1);                         // power
  end();

  begin("XOglTextureMap");
  w.u32(0);
  w.floats({1, 1, 1, 1});
  w.varint(kPicture);
  w.f32(1);
  w.u8(1);
  w.u8(0);
  w.zeros(5 * 4);
  w.varint(0);  // texture generation
  end();

  // Two colours from the name, in squares of four pixels, each as the game
  // stores a pixel: red, green, blue, alpha.
  auto rgba = [](std::uint32_t bits) {
    return std::string{static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                       static_cast<char>((bits >> 16) & 0xFF), '\xFF'};
  };
  const std::string colours[2] = {rgba(seed), rgba(~seed)};
  begin("XImage");
  w.varint(kPictureName);
  w.u16(static_cast<std::uint16_t>(width));
  // One row more than the pixels hold: 8 × 9 × 4 = 288 bytes needed, 256 written.
  w.u16(static_cast<std::uint16_t>(pictureRows + (fault == ModelFault::PictureShortOfARow ? 1 : 0)));
  w.u16(static_cast<std::uint16_t>(recipe.pictureLevels));
  // A negative listed count means as many as the picture says; max keeps the loop from a negative
  // bound.
  const int levels = std::max(0, recipe.pictureLevelsListed < 0 ? recipe.pictureLevels : recipe.pictureLevelsListed);
  w.u16(0);
  // Each level half the size of the one before, down to one pixel (or one
  // block of 4 x 4): its row length, then where it lies.
  const bool dxt1 = recipe.pictureFormat == 9;
  std::vector<std::uint32_t> levelStrides, levelOffsets;
  std::uint32_t levelsBytes = 0;
  for (int level = 0; level < levels; ++level) {
    // Capping the shift at 16 keeps width >> shift defined however many levels are asked for;
    // max(1, …) then gives 1.
    const int shift = std::min(level, 16);
    const std::uint32_t across = static_cast<std::uint32_t>(std::max(1, width >> shift));
    const std::uint32_t down = static_cast<std::uint32_t>(std::max(1, pictureRows >> shift));
    // DXT1 rows are blocks of 4 pixels, 8 bytes each: width 8 gives 2 blocks, 16 bytes, and 2
    // block rows, 32 bytes. Otherwise 4 bytes a pixel.
    levelStrides.push_back(dxt1 ? (across + 3) / 4 * 8 : across * 4);
    levelOffsets.push_back(levelsBytes);
    levelsBytes += levelStrides.back() * (dxt1 ? (down + 3) / 4 : down);
  }
  // Strides then offsets, each after its count, so a listed count unlike the declared one shows in
  // both lists.
  for (const std::vector<std::uint32_t>* list : {&levelStrides, &levelOffsets}) {
    w.varint(static_cast<std::uint32_t>(list->size()));
    for (std::uint32_t v : *list) w.u32(v);
  }
  w.u32(recipe.pictureFormat);
  std::string pixels;
  if (dxt1) {
    // Blocks of the first colour alone (both ends red, every index 0).
    for (std::uint32_t i = 0; i < levelsBytes / 8; ++i) pixels.append("\x00\xF8\x00\xF8\0\0\0\0", 8);
  } else {
    // Only the first level is drawn, as a checkerboard of 4 × 4 squares in the two colours.
    for (int y = 0; y < pictureRows; ++y)
      for (int x = 0; x < width; ++x)
        pixels += colours[((x / 4) + (y / 4)) % 2];
    pixels.resize(std::max<std::size_t>(pixels.size(), levelsBytes), '\x7F');  // smaller levels: grey
  }
  // A set byte count cuts the pixels short or pads them with zeros, whatever the levels need.
  if (recipe.pictureBytes >= 0) pixels.resize(static_cast<std::size_t>(recipe.pictureBytes), '\0');
  w.varint(static_cast<std::uint32_t>(pixels.size()));
  w.out += pixels;
  w.varint(0);  // palette
  end();

  begin("XIndexedTriangleSet");
  w.varint(kIndices);
  w.u32(0);
  // IndicesForFewerTriangles claims 37 triangles for the 108 indices of 36.
  w.u32(static_cast<std::uint32_t>(triangles + (fault == ModelFault::IndicesForFewerTriangles ? 1 : 0)));
  w.varint(kPoints);
  w.varint(kNormals);
  w.varint(kColours);
  w.varint(kTexCoords);
  w.varint(0);
  w.floats({-1.2f, 0, -1.2f, 1.2f, 1, 1.2f});
  w.u32(0);
  end();

  // Point s of segments, evenly spaced on a circle of radius at height y.
  auto ring = [&](int s, float radius, float y, const std::function<void(float, float, float)>& put) {
    const float a = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
    put(radius * std::cos(a), y, radius * std::sin(a));
  };
  begin("XCoord3fSet");
  // CountOfGigabytes claims 0x0FFFFFFF points, about 3.2 GB at 12 bytes each, while only 25
  // follow.
  w.varint(fault == ModelFault::CountOfGigabytes ? 0x0FFFFFFFu : static_cast<std::uint32_t>(points));
  for (int s = 0; s < segments; ++s) ring(s, 1.2f, 0, [&](float x, float y, float z) { w.floats({x, y, z}); });
  for (int s = 0; s < segments; ++s) ring(s, 0.6f, 0.05f, [&](float x, float y, float z) { w.floats({x, y, z}); });
  w.floats({0, height, 0});
  end();

  begin("XNormal3fSet");
  const bool fewerNormals = fault == ModelFault::NormalsForFewerPoints;
  // Both the count and the tip's normal drop by one, so the part stays whole and only the count
  // against the points fails.
  w.varint(static_cast<std::uint32_t>(points - (fewerNormals ? 1 : 0)));
  for (int s = 0; s < segments; ++s) w.floats({0, 1, 0});
  for (int s = 0; s < segments; ++s) ring(s, 0.8f, 0.6f, [&](float x, float y, float z) { w.floats({x, y, z}); });
  if (!fewerNormals) w.floats({0, 1, 0});
  end();

  begin("XTexCoord2fSet");
  w.varint(static_cast<std::uint32_t>(points));
  for (int ringIndex = 0; ringIndex < 2; ++ringIndex)
    for (int s = 0; s < segments; ++s)
      w.floats({static_cast<float>(s) / static_cast<float>(segments), ringIndex == 0 ? 1.0f : 0.5f});
  w.floats({0.5f, 0});
  end();

  begin("XColor4ubSet");
  w.varint(static_cast<std::uint32_t>(points));
  for (int p = 0; p < points; ++p) w.u32(0xFFFFFFFFu);
  end();

  begin("XIndexSet");
  w.varint(static_cast<std::uint32_t>(3 * triangles));
  const int tip = 2 * segments;
  for (int s = 0; s < segments; ++s) {
    const int next = (s + 1) % segments;
    const int outer = s, outerNext = next, inner = segments + s, innerNext = segments + next;
    // For each segment, two triangles between the rings and one from the inner ring up to the tip.
    // IndexPastThePoints changes the tip in the last segment to index points, one past the last
    // point.
    for (int i : {outer, inner, outerNext, outerNext, inner, innerNext, inner, tip, innerNext}) {
      const bool past = fault == ModelFault::IndexPastThePoints && s == segments - 1 && i == tip;
      w.u16(static_cast<std::uint16_t>(past ? points : i));
    }
  }
  end();

  begin("XMatrix");
  // A 3 × 3 identity, then the row 0, 0.1, 0.
  w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0.1f, 0});
  w.u32(0);
  end();

  // 21 zero bytes behind a mark: a part of the unknown class for the reader to stop at.
  if (unknownParts) {
    begin("XSkinShape");
    w.zeros(21);
    end();
  }
  model.bytes = std::move(w.out);
  model.points = points;
  model.triangles = triangles;
  return model;
}

}  // namespace

// Clamps segments to at least 3 and the picture to at least 1 pixel, square, then rewrites the
// model bigger while it is short of minimumBytes.
WrittenModel writeModel(const ModelRecipe& recipe) {
  int segments = std::max(3, recipe.segments);
  int width = std::max(1, recipe.textureSize);
  int rows = width;
  WrittenModel model = write(recipe, segments, width, rows);
  // Grow the mesh first (each segment adds about 90 bytes), up to the most
  // points 16-bit indices reach, then the picture.
  constexpr int kMostSegments = 30000;
  if (model.bytes.size() < recipe.minimumBytes) {
    // Each segment adds two points of 12 + 12 + 8 + 4 bytes (position, normal, texture coordinate,
    // colour) and nine 2-byte indices: 90 bytes.
    const std::size_t perSegment = 2 * (12 + 12 + 8 + 4) + 9 * 2;
    // +1 rounds up. At 30000 segments there are 60001 points, still within 16-bit indices.
    segments = std::min<int>(kMostSegments,
                             segments + static_cast<int>((recipe.minimumBytes - model.bytes.size()) / perSegment) + 1);
    model = write(recipe, segments, width, rows);
  }
  if (model.bytes.size() < recipe.minimumBytes) {
    // Only when the capped mesh falls short: the picture widens to at least 1024 pixels and gains
    // enough rows of 4 × width bytes, so it may no longer be square.
    width = std::max(width, 1024);  // rows of 4 KB: 256 MB at the most
    rows += static_cast<int>((recipe.minimumBytes - model.bytes.size()) / (4 * static_cast<std::size_t>(width))) + 1;
    model = write(recipe, segments, width, rows);
  }
  return model;
}

std::string modelBytes(const std::string& name, std::size_t minimumBytes) {
  ModelRecipe recipe;
  recipe.name = name;
  recipe.minimumBytes = minimumBytes;
  return writeModel(recipe).bytes;
}

}  // namespace brimwell::test

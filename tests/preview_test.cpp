// Tests of the preview renderer and of the decoding of the model's pictures:
// what lands where in the picture, colours, depth, and what can't be drawn.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include <memory>

#include "model/xom_model.h"
#include "preview/model_preview.h"
#include "preview/model_scene.h"
#include "preview/picture_decoding.h"
#include "preview/renderer.h"
#include "tests/model_writer.h"

namespace brimwell {
namespace {

using Rgb = std::array<int, 3>;

Rgb pixel(const RgbPicture& p, int x, int y) {
  const std::uint8_t* at = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
  return {at[0], at[1], at[2]};
}

// A pixel of `expected`'s hue, lit or shaded: its full channels strong, its
// empty ones dark.
testing::AssertionResult looksLike(Rgb actual, Rgb expected) {
  for (int i = 0; i < 3; ++i) {
    const bool ok = expected[i] ? actual[i] >= 150 : actual[i] <= 40;
    if (!ok)
      return testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                         << ") is not of the colour (" << expected[0] << ", " << expected[1] << ", "
                                         << expected[2] << ")";
  }
  return testing::AssertionSuccess();
}

// A square facing the viewer from x0..x1, y0..y1 at depth z, the first row
// of its picture at the top.
ShapeMesh square(float x0, float y0, float x1, float y1, float z) {
  ShapeMesh s;
  s.positions = {{x0, y1, z}, {x1, y1, z}, {x0, y0, z}, {x1, y0, z}};
  s.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  s.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  s.indices = {0, 2, 1, 1, 2, 3};
  return s;
}

PreviewView straightOn() {
  PreviewView v;
  v.width = 64;
  v.height = 64;
  v.turnDegrees = 0;
  v.tipDegrees = 0;
  v.margin = 0.1f;
  return v;
}

TEST(Preview, CheckerboardSquareShowsItsCornersWhereTheyProject) {
  // Red and green on top, blue and white below; drawn far from the origin
  // so that only fitting by the vertices puts it in the picture.
  Scene scene;
  Texture checker;
  checker.width = checker.height = 2;
  checker.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  checker.clampS = checker.clampT = true;
  scene.textures.push_back(checker);
  scene.shapes.push_back(square(100, -40, 140, 0, -7));
  scene.shapes.back().texture = 0;
  auto picture = drawScene(scene, straightOn());
  ASSERT_TRUE(picture.ok()) << picture.message();
  ASSERT_EQ(picture->width, 64);
  ASSERT_EQ(picture->height, 64);
  // The square fills 6.4..57.6 in both directions; look just inside it.
  EXPECT_TRUE(looksLike(pixel(*picture, 8, 8), {1, 0, 0})) << "top left";
  EXPECT_TRUE(looksLike(pixel(*picture, 55, 8), {0, 1, 0})) << "top right";
  EXPECT_TRUE(looksLike(pixel(*picture, 8, 55), {0, 0, 1})) << "bottom left";
  EXPECT_TRUE(looksLike(pixel(*picture, 55, 55), {1, 1, 1})) << "bottom right";
  EXPECT_EQ(pixel(*picture, 3, 3), (Rgb{237, 237, 242})) << "outside it, the background";
}

TEST(Preview, RedMaterialGivesRedPixelsWithSmoothedEdges) {
  Scene scene;
  ShapeMesh triangle;
  triangle.positions = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}};
  triangle.indices = {0, 1, 2};
  triangle.diffuse = {1, 0, 0, 1};
  scene.shapes.push_back(triangle);
  auto picture = drawScene(scene, straightOn());
  ASSERT_TRUE(picture.ok()) << picture.message();
  EXPECT_TRUE(looksLike(pixel(*picture, 15, 48), {1, 0, 0}));
  // Along the slanted edge some pixels are partly covered: between the two.
  int between = 0;
  for (int x = 8; x < 56; ++x) {
    const Rgb p = pixel(*picture, x, x);
    if (p[0] > 10 && p[1] > 20 && p[1] < 220) ++between;
  }
  EXPECT_GT(between, 10);
}

TEST(Preview, TheNearerOfTwoOverlappingSquaresShows) {
  // The far one comes last, and still stays behind.
  Scene scene;
  scene.shapes.push_back(square(-1, -1, 1, 1, 0.5f));
  scene.shapes.back().diffuse = {1, 0, 0, 1};
  scene.shapes.push_back(square(-2, -2, 2, 2, -0.5f));
  scene.shapes.back().diffuse = {0, 0, 1, 1};
  auto picture = drawScene(scene, straightOn());
  ASSERT_TRUE(picture.ok()) << picture.message();
  EXPECT_TRUE(looksLike(pixel(*picture, 32, 32), {1, 0, 0}));
  EXPECT_TRUE(looksLike(pixel(*picture, 10, 32), {0, 0, 1}));
}

TEST(Preview, NothingToDrawIsReported) {
  ShapeMesh noTriangles = square(0, 0, 1, 1, 0);
  noTriangles.indices.clear();
  ShapeMesh point = square(0, 0, 1, 1, 0);
  point.positions = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  ShapeMesh line = square(0, 0, 1, 1, 0);
  line.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const std::pair<const char*, Scene> cases[] = {
      {"no shape", Scene{}},
      {"a shape without triangles", Scene{{noTriangles}, {}}},
      {"triangles on one point", Scene{{point}, {}}},
      {"triangles on one line", Scene{{line}, {}}},
  };
  for (const auto& [what, scene] : cases) {
    auto picture = drawScene(scene, straightOn());
    EXPECT_FALSE(picture.ok()) << what;
  }
}

// Two pixels (red, then green) of each uncompressed format as the model
// stores them, and a DXT block of known colours.
TEST(Preview, EachPictureFormatDecodesToItsColours) {
  struct Case {
    PictureFormat format;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 8> rgba;  // the first two pixels
  };
  const std::array<std::uint8_t, 8> redGreen = {255, 0, 0, 255, 0, 255, 0, 255};
  const Case cases[] = {
      // The 8-bit formats red first, as the game's pictures hold them.
      {PictureFormat::R8G8B8, {255, 0, 0, 0, 255, 0}, redGreen},
      {PictureFormat::A8R8G8B8, {255, 0, 0, 255, 0, 255, 0, 128}, {255, 0, 0, 255, 0, 255, 0, 128}},
      {PictureFormat::X8R8G8B8, {255, 0, 0, 7, 0, 255, 0, 7}, redGreen},
      {PictureFormat::X1R5G5B5, {0x00, 0x7C, 0xE0, 0x03}, redGreen},
      {PictureFormat::A1R5G5B5, {0x00, 0xFC, 0xE0, 0x03}, {255, 0, 0, 255, 0, 255, 0, 0}},
      {PictureFormat::R5G6B5, {0x00, 0xF8, 0xE0, 0x07}, redGreen},
      // Red and green ends; the row's first pixels take the ends themselves.
      {PictureFormat::Dxt1, {0x00, 0xF8, 0xE0, 0x07, 0b0100, 0, 0, 0}, redGreen},
      {PictureFormat::Dxt3,
       {0x0F, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0b0100, 0, 0, 0},
       {255, 0, 0, 255, 0, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    const bool block = c.format == PictureFormat::Dxt1 || c.format == PictureFormat::Dxt3;
    StoredPicture stored{static_cast<std::uint32_t>(c.format), 2, 1,
                         static_cast<std::uint32_t>(block ? 0 : c.bytes.size()), c.bytes};
    auto decoded = decodePicture(stored);
    ASSERT_TRUE(decoded.ok()) << static_cast<int>(c.format) << ": " << decoded.message();
    std::array<std::uint8_t, 8> first{};
    std::copy_n(decoded->rgba.begin(), 8, first.begin());
    EXPECT_EQ(first, c.rgba) << "format " << static_cast<int>(c.format);
  }
}

// DXT1's end colours choose the block's palette: the first above the second
// gives four opaque colours; otherwise (equal ends too) the third is halfway
// and the fourth is transparent black. One row of four pixels takes
// indices 0, 1, 2 and 3.
TEST(Preview, ADxt1BlockTakesItsPaletteFromTheOrderOfItsEnds) {
  const struct {
    const char* what;
    std::uint16_t first, second;
    std::array<std::array<std::uint8_t, 4>, 4> rgba;
  } cases[] = {
      {"first above second",
       0xF800,
       0x001F,
       {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}}},
      {"first below second", 0x001F, 0xF800, {{{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}}},
      {"equal ends", 0xF800, 0xF800, {{{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 0}}}},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> block = {static_cast<std::uint8_t>(c.first & 0xFF),
                                             static_cast<std::uint8_t>(c.first >> 8),
                                             static_cast<std::uint8_t>(c.second & 0xFF),
                                             static_cast<std::uint8_t>(c.second >> 8),
                                             0b11100100,
                                             0,
                                             0,
                                             0};
    auto decoded = decodePicture({static_cast<std::uint32_t>(PictureFormat::Dxt1), 4, 1, 0, block});
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.message();
    for (std::size_t x = 0; x < 4; ++x) {
      std::array<std::uint8_t, 4> pixel{};
      std::copy_n(decoded->rgba.begin() + static_cast<std::ptrdiff_t>(4 * x), 4, pixel.begin());
      EXPECT_EQ(pixel, c.rgba[x]) << c.what << ", index " << x;
    }
  }
}

// A texture's texels of alpha below one half let what lies behind show
// (feathers, lace), whatever their colour; the rest are drawn. A square
// whose picture's left half has the given alpha, in front of a red one.
TEST(Preview, MostlyTransparentTexelsShowWhatLiesBehind) {
  const struct {
    std::uint8_t alpha;
    bool seeThrough;
  } cases[] = {{0, true}, {100, true}, {127, true}, {128, false}, {255, false}};
  for (const auto& c : cases) {
    Scene scene;
    Texture halves;  // left: blue of the given alpha; right: opaque blue
    halves.width = 2;
    halves.height = 1;
    halves.rgba = {0, 0, 255, c.alpha, 0, 0, 255, 255};
    halves.clampS = halves.clampT = true;
    scene.textures.push_back(halves);
    scene.shapes.push_back(square(-1, -1, 1, 1, 0.5f));
    scene.shapes.back().texture = 0;
    scene.shapes.push_back(square(-1, -1, 1, 1, -0.5f));
    scene.shapes.back().diffuse = {1, 0, 0, 1};
    auto picture = drawScene(scene, straightOn());
    ASSERT_TRUE(picture.ok()) << picture.message();
    EXPECT_TRUE(looksLike(pixel(*picture, 12, 32), c.seeThrough ? Rgb{1, 0, 0} : Rgb{0, 0, 1}))
        << "alpha " << int{c.alpha} << ", the left half";
    EXPECT_TRUE(looksLike(pixel(*picture, 52, 32), {0, 0, 1})) << "alpha " << int{c.alpha} << ", the right half";
  }
}

TEST(Preview, PicturesItCannotDecodeAreRefused) {
  const std::vector<std::uint8_t> bytes(64, 0);
  const StoredPicture cases[] = {
      {static_cast<std::uint32_t>(PictureFormat::P8), 4, 4, 4, bytes},         // needs a palette
      {42, 4, 4, 16, bytes},                                                   // no such format
      {static_cast<std::uint32_t>(PictureFormat::A8R8G8B8), 4, 5, 16, bytes},  // a row short
      {static_cast<std::uint32_t>(PictureFormat::Dxt1), 16, 12, 0, bytes},     // 12 blocks of 8 bytes
      {static_cast<std::uint32_t>(PictureFormat::R8G8B8), 4, 4, 8, bytes},     // rows narrower than the width
  };
  for (const StoredPicture& c : cases) EXPECT_FALSE(decodePicture(c).ok()) << c.format << " " << c.width;
}

}  // namespace
}  // namespace brimwell

namespace brimwell {
namespace {

// A model's scene: world → outer group (moved up by 10) → inner group
// (scaled by 2) → one shape of one triangle.
XomModel nestedGroups() {
  XomModel model;
  XomScene& scene = model.scene;
  auto positions = std::make_shared<std::vector<XomVec3>>(std::vector<XomVec3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  auto indices = std::make_shared<std::vector<std::uint16_t>>(std::vector<std::uint16_t>{0, 1, 2});
  XomMesh mesh;
  mesh.positions = positions;
  mesh.indices = indices;
  mesh.triangles = 1;
  scene.meshes.push_back(mesh);
  XomShape shape;
  shape.mesh = 0;
  shape.diffuse = XomVec4{1, 0, 0, 1};
  scene.shapes.push_back(shape);
  XomMatrix34 up, twice;
  up.m[10] = 10;  // the translation row's y
  twice.m = {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
  XomNode world, outer, inner, leaf;
  world.children = {1};
  outer.kind = XomNode::Kind::Group;
  outer.core = up;
  outer.children = {2};
  inner.kind = XomNode::Kind::Group;
  inner.core = twice;
  inner.children = {3};
  leaf.kind = XomNode::Kind::Shape;
  leaf.shape = 0;
  scene.nodes = {world, outer, inner, leaf};
  scene.world = 0;
  return model;
}

TEST(Preview, GroupsPlaceTheirShapesChildFirstThenParent) {
  auto scene = sceneOfModel(nestedGroups());
  ASSERT_TRUE(scene.ok()) << scene.message();
  ASSERT_EQ(scene->shapes.size(), 1u);
  // Scaled first, then moved: (0, 1, 0) lands at (0, 12, 0), not (0, 22, 0).
  const Vec3 p = applyTransform(scene->shapes[0].toScene, {0, 1, 0});
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 12);
  EXPECT_FLOAT_EQ(p.z, 0);
  EXPECT_FLOAT_EQ(scene->shapes[0].diffuse.g, 0);

  XomModel withoutWorld = nestedGroups();
  withoutWorld.scene.world.reset();
  EXPECT_FALSE(sceneOfModel(withoutWorld).ok());
}

TEST(Preview, AWrittenHatIsDrawnAndAModelThatIsNoneIsRefusedByName) {
  auto drawn = drawModel(test::modelBytes("Fez"), "Fez.xom");
  ASSERT_TRUE(drawn.ok()) << drawn.message();
  EXPECT_EQ(drawn->width, 280);
  EXPECT_EQ(drawn->height, 190);
  auto refused = drawModel("MOIK and nothing else", "Broken.xom");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message().rfind("Broken.xom", 0), 0u) << refused.message();
}

}  // namespace
}  // namespace brimwell

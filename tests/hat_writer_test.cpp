// Tests of the writer of made hats: what it writes is read back by
// Brimwell's own reader as a model shaped like the game's static models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/xom_model.h"
#include "model/xom_writer.h"

namespace brimwell {
namespace {

// A square of two triangles, x and y from 0 to 1.
HatSurface square(const std::string& name) {
  // The two triangles (0,1,2) and (2,1,3) share the diagonal vertices 1 and 2, so four positions
  // serve six indices, with every normal facing +z.
  HatSurface s;
  s.name = name;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  s.normals.assign(4, {0, 0, 1});
  s.indices = {0, 1, 2, 2, 1, 3};
  return s;
}

TEST(HatWriter, AHatReadsBackInTheShapeOfTheGamesStaticModels) {
  HatModel hat;
  hat.name = "Box";
  hat.surfaces.push_back(square("felt"));
  // The explicit length keeps all 16 bytes, which is the two-by-two picture's pixel data.
  HatPicture picture{2, 2, std::string("\x10\x20\x30\xFF" "abcd" "efgh" "ijkl", 16)};
  hat.surfaces.back().picture = picture;
  hat.surfaces.back().texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  hat.surfaces.push_back(square("band"));
  // The band gets no picture and a red colour instead. It is read back below as the second shape's
  // diffuse colour with no image.
  hat.surfaces.back().colour = {1, 0, 0, 1};
  auto bytes = writeHatModel(hat);
  ASSERT_TRUE(bytes.ok()) << bytes.message();
  auto model = readXomModel(*bytes, "Box.xom");
  ASSERT_TRUE(model.ok()) << model.message();
  EXPECT_EQ(model->unknownClass, "");

  // A run of containers of one class collapses to a single entry, so two XShape containers in a
  // row count once. The list then gives the order in which class runs appear.
  std::vector<std::string> classes;
  for (const XomContainer& c : model->containers) {
    const std::string& name = model->classes[c.classIndex].name;
    if (classes.empty() || classes.back() != name) classes.push_back(name);
  }
  const std::vector<std::string> gameOrder = {
      "XInteriorNode",  "XGroup",         "XShape",    "XSimpleShader",  "XMaterial",
      "XImage",         "XOglTextureMap", "XIndexedTriangleSet",         "XCoord3fSet",
      "XNormal3fSet",   "XTexCoord2fSet", "XIndexSet", "XTransform",     "XCollisionData",
      "XFortsExportedData", "XDetailObjectsData", "XGraphSet", "XAnimClipLibrary", "XExpandedAnimInfo"};
  EXPECT_EQ(classes, gameOrder);

  const XomScene& scene = model->scene;
  ASSERT_EQ(scene.meshes.size(), 2u);
  ASSERT_EQ(scene.shapes.size(), 2u);
  ASSERT_EQ(scene.images.size(), 1u);
  // There is exactly one image because only the felt surface has a picture. Its pixels must come
  // back byte for byte.
  EXPECT_EQ(scene.images[0].format, 1u);
  EXPECT_EQ(scene.images[0].mipLevels, 1u);
  EXPECT_EQ(scene.images[0].data, picture.pixels);
  EXPECT_TRUE(scene.shapes[0].image.has_value());
  EXPECT_FALSE(scene.shapes[1].image.has_value());
  ASSERT_TRUE(scene.shapes[1].diffuse.has_value());
  EXPECT_EQ(scene.shapes[1].diffuse->x, 1.0f);
  EXPECT_EQ(scene.shapes[1].diffuse->y, 0.0f);
  ASSERT_TRUE(scene.world.has_value());
  // The world node must hold a single group, and that group holds both shapes as its two children.
  const XomNode& world = scene.nodes[*scene.world];
  ASSERT_EQ(world.children.size(), 1u);
  const XomNode& group = scene.nodes[world.children[0]];
  EXPECT_EQ(group.kind, XomNode::Kind::Group);
  EXPECT_TRUE(group.core.has_value());
  EXPECT_EQ(group.children.size(), 2u);
  // Each mesh keeps the square's two triangles and four positions.
  for (const XomMesh& mesh : scene.meshes) {
    EXPECT_EQ(mesh.triangles, 2u);
    EXPECT_EQ(mesh.positions->size(), 4u);
  }
}

}  // namespace
}  // namespace brimwell

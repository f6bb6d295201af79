// Tests of the model reader: models from the test writer, whole, cut and
// damaged, each with the outcome a player is told.
#include <gtest/gtest.h>

#include "model/xom_model.h"
#include "model/xom_summary.h"
#include "tests/model_cases.h"
#include "tests/model_writer.h"

namespace brimwell {
namespace {

using test::ModelFault;

// Same recipe as the table's: "Fez", a chosen fault and a file version, 2 by default.
test::WrittenModel written(ModelFault fault = ModelFault::None, std::uint8_t version = 2) {
  test::ModelRecipe recipe;
  recipe.name = "Fez";
  recipe.fault = fault;
  recipe.fileVersion = version;
  return test::writeModel(recipe);
}

// "ok", "ok, " followed by the unknown-class warning, or the refusal.
std::string outcome(std::string_view bytes) {
  auto model = readXomModel(bytes, "Fez.xom");
  if (!model) return model.message();
  return model->unknownClass.empty() ? "ok" : "ok, " + xomUnknownClassWarning(*model, "Fez.xom");
}

// Both read modes must give each case's refusal, "" when accepted, and its warning.
TEST(ModelReader, EachModelOfTheTableHasItsOutcome) {
  for (XomRead what : {XomRead::Everything, XomRead::Check})
    for (const test::ModelCase& c : test::modelCases()) {
      auto model = readXomModel(c.bytes, "Fez.xom", what);
      EXPECT_EQ(model.message(), c.refusal) << c.what;
      // describeXomModel must say the same from either mode as from a default, full reading of the
      // same bytes.
      if (model) {
        EXPECT_EQ(xomUnknownClassWarning(*model, "Fez.xom"), c.warning) << c.what;
        // `model` says what a model holds from a reading that keeps no data.
        EXPECT_EQ(describeXomModel(*model), describeXomModel(*readXomModel(c.bytes, "Fez.xom"))) << c.what;
      }
    }
}

// Cut inside each kind of part (and just before its last byte), the model
// is refused as cut short at that part.
TEST(ModelReader, AModelCutInsideAnyPartIsCutShortThere) {
  const test::WrittenModel whole = written();
  // One phrase per written part, in the writer's order; the ASSERT below ties their count to the
  // 15 parts written.
  const char* const kWords[] = {"the model's contents",
                                "a group",
                                "a group",
                                "a shape",
                                "a surface",
                                "a material",
                                "a texture",
                                "a picture",
                                "a mesh",
                                "a mesh's points",
                                "a mesh's normals",
                                "a mesh's texture coordinates",
                                "a mesh's colours",
                                "a mesh's triangles",
                                "a transform"};
  const char* const kOrdinals[] = {"1st", "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th", "8th",
                                   "9th", "10th", "11th", "12th", "13th", "14th", "15th"};
  ASSERT_EQ(whole.parts.size(), std::size(kWords));
  for (std::size_t p = 0; p < whole.parts.size(); ++p) {
    const test::WrittenPart& part = whole.parts[p];
    const std::string expected = std::string("Fez.xom is cut short: its ") + kOrdinals[p] + " part (" + kWords[p] +
                                 ") runs past the end of the file";
    // Cuts at the part's first byte (the part wholly missing), at its middle and one byte before
    // its end; a part at 100 with length 40 is cut at 100, 120 and 139.
    for (std::size_t cut : {part.offset, part.offset + part.length / 2, part.offset + part.length - 1})
      EXPECT_EQ(outcome(std::string_view(whole.bytes).substr(0, cut)), expected) << part.className << " cut at " << cut;
  }
}

// Containers must match the writer's record of class, offset and length part by part. The scene
// must lead from world to the "Fez" group to its one shape with mesh, picture and diffuse colour.
TEST(ModelReader, AWholeModelGivesItsPartsAndScene) {
  const test::WrittenModel whole = written();
  auto model = readXomModel(whole.bytes, "Fez.xom");
  ASSERT_TRUE(model) << model.message();
  ASSERT_EQ(model->containers.size(), whole.parts.size());
  for (std::size_t p = 0; p < whole.parts.size(); ++p) {
    const XomContainer& c = model->containers[p];
    EXPECT_EQ(model->classes[c.classIndex].name, whole.parts[p].className);
    EXPECT_EQ(c.offset, whole.parts[p].offset);
    EXPECT_EQ(c.length, whole.parts[p].length);
  }
  const XomScene& scene = model->scene;
  ASSERT_TRUE(scene.world);
  const XomNode& world = scene.nodes[*scene.world];
  EXPECT_EQ(world.name, "world");
  ASSERT_EQ(world.children.size(), 1u);
  const XomNode& group = scene.nodes[world.children[0]];
  EXPECT_EQ(group.name, "Fez");
  ASSERT_TRUE(group.core);
  // The writer's XMatrix lists 12 floats, the last three 0, 0.1, 0 being the fourth row.
  EXPECT_FLOAT_EQ(group.core->row(3).y, 0.1f);
  ASSERT_EQ(group.children.size(), 1u);
  const XomNode& shapeNode = scene.nodes[group.children[0]];
  ASSERT_TRUE(shapeNode.shape);
  const XomShape& shape = scene.shapes[*shapeNode.shape];
  ASSERT_TRUE(shape.mesh && shape.image && shape.diffuse);
  const XomMesh& mesh = scene.meshes[*shape.mesh];
  // Points and triangles come from the writer: 2 × segments + 1 points, and 3 indices per
  // triangle.
  EXPECT_EQ(mesh.positions->size(), static_cast<std::size_t>(whole.points));
  EXPECT_EQ(mesh.indices->size(), 3u * static_cast<std::size_t>(whole.triangles));
  EXPECT_EQ(mesh.normals->size(), mesh.positions->size());
  EXPECT_EQ(mesh.texCoords->size(), mesh.positions->size());
  EXPECT_EQ(mesh.colours->size(), mesh.positions->size());
  // The last point written is the tip at 0.8 + (seed >> 29) × 0.1, never under 0.8.
  EXPECT_GT(mesh.positions->back().y, 0.5f);  // the crown's tip
  const XomImage& image = scene.images[*shape.image];
  EXPECT_EQ(image.name, "Fez picture");
  // One level of 8 × 8 pixels of 4 bytes each: 256 bytes.
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 8);
  EXPECT_EQ(image.format, 1u);
  EXPECT_EQ(image.data.size(), 8u * 8u * 4u);
  EXPECT_FLOAT_EQ(shape.diffuse->x, 1.0f);
}

}  // namespace
}  // namespace brimwell

namespace brimwell {
namespace {

// An 8 x 8 picture holds at most 4 mip levels (8, 4, 2 and 1 pixels wide),
// a DXT1 one 2 x 2 blocks of 8 bytes; a picture that says otherwise is
// refused by name, never read past its pixels (nor, under the sanitizers,
// shifted past the width of a number).
TEST(ModelReader, APictureHoldsTheLevelsAndBytesItSays) {
  // Format 1 is 4 bytes a pixel and 9 is DXT1. An 8 × 8 DXT1 level is 2 × 2 blocks, 32 bytes; the
  // 4 × 4, 2 × 2 and 1 × 1 levels each round up to one block of 8, so 4 levels end at 56. 40 and
  // 65535 levels go past a 32-bit shift.
  const struct {
    int levels;
    int listed;  // -1: as many as it says
    std::uint32_t format;
    long bytes;  // -1: as many as its levels need
    const char* outcome;
  } cases[] = {
      {1, -1, 1, -1, "ok"},
      {4, -1, 1, -1, "ok"},
      {5, -1, 1, -1, "says it has 5 mip levels, but a picture of 8 x 8 pixels holds at most 4"},
      {32, -1, 1, -1, "says it has 32 mip levels, but a picture of 8 x 8 pixels holds at most 4"},
      {40, -1, 1, -1, "says it has 40 mip levels, but a picture of 8 x 8 pixels holds at most 4"},
      {65535, -1, 1, -1, "says it has 65535 mip levels, but a picture of 8 x 8 pixels holds at most 4"},
      {2, 1, 1, -1, "says it has 2 mip levels, but lists where 1 of them lie"},
      {1, 2, 1, -1, "says it has 1 mip level, but lists where 2 of them lie"},
      {1, -1, 9, 32, "ok"},  // DXT1: 2 rows of 2 blocks
      {1, -1, 9, 31, "has 31 bytes of pixels, too few for its 1st mip level, which ends at byte 32"},
      {4, -1, 9, -1, "ok"},  // 32 + 8 + 8 + 8 bytes
      {4, -1, 9, 55, "has 55 bytes of pixels, too few for its 4th mip level, which ends at byte 56"},
  };
  // Each picture is written once and read in both modes; refusals are matched in pieces because
  // the part's ordinal sits between them.
  for (const auto& c : cases) {
    test::ModelRecipe recipe;
    recipe.name = "Fez";
    recipe.pictureLevels = c.levels;
    recipe.pictureLevelsListed = c.listed;
    recipe.pictureFormat = c.format;
    recipe.pictureBytes = c.bytes;
    const std::string bytes = test::writeModel(recipe).bytes;
    for (XomRead what : {XomRead::Everything, XomRead::Check}) {
      auto model = readXomModel(bytes, "Fez.xom", what);
      const std::string said = model ? "ok" : model.message();
      if (std::string_view(c.outcome) == "ok") {
        EXPECT_EQ(said, "ok") << c.levels << " levels, format " << c.format;
        continue;
      }
      // Refusals from a picture case must say "damaged", quote the case's words after the closing
      // bracket and name a picture.
      EXPECT_NE(said.find("Fez.xom is damaged: its "), std::string::npos) << said;
      EXPECT_NE(said.find(") " + std::string(c.outcome)), std::string::npos) << said;
      EXPECT_NE(said.find("(a picture)"), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace brimwell

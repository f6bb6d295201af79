// Tests of the model reader: models from the test writer, whole, cut and
// damaged, each with the outcome a player is told.
#include <gtest/gtest.h>

#include "model/xom_model.h"
#include "tests/model_writer.h"

namespace brimwell {
namespace {

using test::ModelFault;

test::WrittenModel written(ModelFault fault = ModelFault::None, std::uint8_t version = 2) {
  test::ModelSpec spec;
  spec.name = "Fez";
  spec.fault = fault;
  spec.fileVersion = version;
  return test::writeModel(spec);
}

std::string outcome(std::string_view bytes) {
  auto model = readXomModel(bytes, "Fez.xom");
  if (!model) return model.message();
  return model->unknownClass.empty() ? "ok" : "ok, " + xomUnknownClassWarning(*model, "Fez.xom");
}

TEST(ModelReader, EachModelOfTheTableHasItsOutcome) {
  const test::WrittenModel whole = written();
  std::string longer = whole.bytes + '\0';
  std::string oldWithGuid = whole.bytes;
  oldWithGuid[7] = 1;
  struct Case {
    const char* what;
    std::string bytes;
    std::string outcome;
  };
  const Case cases[] = {
      {"whole", whole.bytes, "ok"},
      {"an older file without the GUID block", written(ModelFault::None, 1).bytes, "ok"},
      {"an older file with a GUID block", oldWithGuid,
       "Fez.xom is not a model the game can load: it has no SCHM tag after its type records"},
      {"one byte longer", longer,
       "Fez.xom has 1 byte too many: its last part (the 15th, a transform) ends at byte " +
           std::to_string(whole.bytes.size()) + " of " + std::to_string(longer.size())},
      {"a reference past the last part", written(ModelFault::ReferencePastTheParts).bytes,
       "Fez.xom is damaged: its 4th part (a shape) refers to part 16, but the file has only 15 parts"},
      {"a reference to the wrong class", written(ModelFault::ReferenceToWrongClass).bytes,
       "Fez.xom is damaged: its 4th part (a shape) refers to part 8 (a picture) where a mesh belongs"},
      {"a string index past the table", written(ModelFault::StringPastTheTable).bytes,
       "Fez.xom is damaged: its 3rd part (a group) names string 5, but the string table holds only 5"},
      {"indices past the points", written(ModelFault::IndexPastThePoints).bytes,
       "Fez.xom is damaged: its 9th part (a mesh) uses point 25, but its points hold only 25"},
      {"indices for fewer triangles", written(ModelFault::IndicesForFewerTriangles).bytes,
       "Fez.xom is damaged: its 9th part (a mesh) has 108 indices for 37 triangles, not 111"},
      {"a count claiming gigabytes", written(ModelFault::CountOfGigabytes).bytes,
       "Fez.xom is cut short: its 10th part (a mesh's points) runs past the end of the file"},
      {"a group holding itself", written(ModelFault::GroupHoldsItself).bytes,
       "Fez.xom is damaged: its 3rd part (a group) holds itself"},
      {"an unknown class with parts", written(ModelFault::UnknownClassWithParts).bytes,
       "ok, Fez.xom holds parts of a kind Brimwell does not know (XSkinShape): it was checked up to them"},
      {"an unknown class without parts", written(ModelFault::UnknownClassWithoutParts).bytes, "ok"},
      {"not a model", "GIF89a" + std::string(100, '\0'), "Fez.xom is not a model the game can load: it does not start with MOIK"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.bytes), c.outcome) << c.what;
}

// Cut inside each kind of part (and just before its last byte), the model
// is refused as cut short at that part.
TEST(ModelReader, AModelCutInsideAnyPartIsCutShortThere) {
  const test::WrittenModel whole = written();
  const char* const kWords[] = {"the model's contents", "a group", "a group", "a shape", "a surface",
                                "a material", "a texture", "a picture", "a mesh", "a mesh's points",
                                "a mesh's normals", "a mesh's texture coordinates", "a mesh's colours",
                                "a mesh's triangles", "a transform"};
  const char* const kOrdinals[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th",
                                   "9th", "10th", "11th", "12th", "13th", "14th", "15th"};
  ASSERT_EQ(whole.parts.size(), std::size(kWords));
  for (std::size_t p = 0; p < whole.parts.size(); ++p) {
    const test::WrittenPart& part = whole.parts[p];
    const std::string expected = std::string("Fez.xom is cut short: its ") + kOrdinals[p] + " part (" + kWords[p] +
                                 ") runs past the end of the file";
    for (std::size_t cut : {part.offset, part.offset + part.length / 2, part.offset + part.length - 1})
      EXPECT_EQ(outcome(std::string_view(whole.bytes).substr(0, cut)), expected) << part.className << " cut at " << cut;
  }
}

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
  EXPECT_FLOAT_EQ(group.core->row(3).y, 0.1f);
  ASSERT_EQ(group.children.size(), 1u);
  const XomNode& shapeNode = scene.nodes[group.children[0]];
  ASSERT_TRUE(shapeNode.shape);
  const XomShape& shape = scene.shapes[*shapeNode.shape];
  ASSERT_TRUE(shape.mesh && shape.image && shape.diffuse);
  const XomMesh& mesh = scene.meshes[*shape.mesh];
  EXPECT_EQ(mesh.positions->size(), static_cast<std::size_t>(whole.points));
  EXPECT_EQ(mesh.indices->size(), 3u * static_cast<std::size_t>(whole.triangles));
  EXPECT_EQ(mesh.normals->size(), mesh.positions->size());
  EXPECT_EQ(mesh.texCoords->size(), mesh.positions->size());
  EXPECT_EQ(mesh.colours->size(), mesh.positions->size());
  EXPECT_FLOAT_EQ(mesh.positions->back().y, 1.0f);  // the crown's tip
  const XomImage& image = scene.images[*shape.image];
  EXPECT_EQ(image.name, "Fez picture");
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 8);
  EXPECT_EQ(image.format, 1u);
  EXPECT_EQ(image.data.size(), 8u * 8u * 4u);
  EXPECT_FLOAT_EQ(shape.diffuse->x, 1.0f);
}

}  // namespace
}  // namespace brimwell

// Making hats from modders' 3D models: models the tests write, made into
// hats and read back by Brimwell's own reader; the refusals, each with
// nothing written; a made hat installed like any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/paths.h"
#include "jobs/installed.h"
#include "jobs/make_hat.h"
#include "model/xom_model.h"
#include "platform/file_names.h"
#include "preview/picture_encoding.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

std::string inFolder(const std::string& folder, const std::string& name) { return folder + kPathSeparator + name; }

// A PNG of 4 x 4 pixels: its upper half red, its lower half blue.
std::string redOverBluePng() {
  RgbPicture picture;
  picture.width = picture.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.rgb.insert(picture.rgb.end(), {std::uint8_t(y < 2 ? 255 : 0), 0, std::uint8_t(y < 2 ? 0 : 255)});
  return *encodePicture(picture, PictureFileType::Png);
}

// A box's lid (a quad), its sides by negative indices, two materials (one
// with a picture in a folder below the model's), a group.
constexpr const char* kBoxObj =
    "mtllib box.mtl\n"
    "o Box\n"
    "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "g lid\n"
    "usemtl felt\n"
    "f 1/1 2/2 3/3 4/4\n"
    "g sides\n"
    "usemtl band\n"
    "f -5 -4 -1\nf -4 -3 -1\nf -3 -2 -1\nf -2 -5 -1\n";
constexpr const char* kBoxMtl = "newmtl felt\nKd 1 1 1\nmap_Kd pictures/felt.png\nnewmtl band\nKd 1 0 0\n";

struct ModelFiles {
  test::ScratchDir scratch;
  std::string app = scratch / "app";
  std::string source = scratch / "source";
  std::string catalogue = inFolder(app, "custom_hats");
  Locations where{app, {}};
  ModelFiles() {
    std::filesystem::create_directories(test::pathOf(catalogue));
    test::writeFile(inFolder(source, "pictures" + std::string(1, kPathSeparator) + "felt.png"), redOverBluePng());
  }
  std::string write(const std::string& name, std::string_view content) {
    test::writeFile(inFolder(source, name), content);
    return inFolder(source, name);
  }
};

TEST(MakeHat, EachModelFileIsMadeIntoTheHatItDescribes) {
  struct Case {
    const char* what;
    const char* file;
    std::string obj;
    std::string mtl;
    std::size_t meshes, triangles, vertices;
  } cases[] = {
      {"an OBJ with a quad, negative indices, two materials and groups", "box.obj", kBoxObj, kBoxMtl, 2, 6, 9},
  };
  for (const Case& c : cases) {
    ModelFiles files;
    const std::string model = files.write(c.file, c.obj);
    files.write("box.mtl", c.mtl);
    auto made = makeHat(platformFileSystem(), files.where, model, "", false);
    ASSERT_TRUE(made.ok()) << c.what << ": " << made.message();
    EXPECT_TRUE(made->notes.empty()) << c.what;
    EXPECT_EQ(test::filesBelow(files.catalogue), (std::vector<std::string>{"box.jpg", "box.xom"})) << c.what;
    auto read = readXomModelFile(platformFileSystem(), inFolder(files.catalogue, "box.xom"));
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.message();
    const XomScene& scene = read->scene;
    std::size_t triangles = 0, vertices = 0;
    for (const XomMesh& mesh : scene.meshes) {
      triangles += mesh.triangles;
      vertices += mesh.positions->size();
    }
    EXPECT_EQ(scene.meshes.size(), c.meshes) << c.what;
    EXPECT_EQ(triangles, c.triangles) << c.what;
    EXPECT_EQ(vertices, c.vertices) << c.what;
    // The picture as the game stores it: red first, the file's bottom row
    // (blue) first, its top row (red) last.
    ASSERT_EQ(scene.images.size(), 1u) << c.what;
    const XomImage& image = scene.images[0];
    EXPECT_EQ(image.format, 1u);
    ASSERT_EQ(image.data.size(), std::size_t{image.width} * image.height * 4);
    EXPECT_EQ(image.data.substr(0, 4), std::string("\x00\x00\xFF\xFF", 4)) << c.what << ": the first texel";
    EXPECT_EQ(image.data.substr(image.data.size() - 4), std::string("\xFF\x00\x00\xFF", 4))
        << c.what << ": the last texel";
    EXPECT_EQ(made->triangles, c.triangles);
  }
}

}  // namespace
}  // namespace brimwell

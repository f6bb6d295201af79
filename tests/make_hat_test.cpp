// Making hats from modders' 3D models: models the tests write, made into
// hats and read back by Brimwell's own reader; the refusals, each with
// nothing written; a made hat installed like any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileio/paths.h"
#include "jobs/installed.h"
#include "jobs/make_hat.h"
#include "model/xom_model.h"
#include "platform/file_names.h"
#include "tests/cli_runner.h"
#include "preview/picture_encoding.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

// Joins with the platform's separator rather than a fixed '/'.
std::string inFolder(const std::string& folder, const std::string& name) { return folder + kPathSeparator + name; }

// A PNG of 4 x 4 pixels: its upper half red, its lower half blue.
std::string redOverBluePng() {
  // Three bytes a pixel, row by row from the top: rows 0 and 1 are (255, 0, 0) and rows 2 and 3
  // are (0, 0, 255), 48 bytes in all.
  RgbPicture picture;
  picture.width = picture.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.rgb.insert(picture.rgb.end(), {std::uint8_t(y < 2 ? 255 : 0), 0, std::uint8_t(y < 2 ? 0 : 255)});
  return *encodePicture(picture, PictureFileType::Png);
}

// Standard Base64: each group of three bytes becomes four six-bit digits, highest first, and a
// last group of one or two bytes is padded with '='. For the single byte 0xFF, v is 0xFF0000 and
// the digits are 63 ('/') and 48 ('w'), giving "/w==". Used to put buffers and pictures into data
// URIs.
std::string base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Each byte is made unsigned before the shift, so a char above 0x7F is not sign-extended into
    // the upper bits.
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// A square's four points with their texture coordinates, interleaved (20
// bytes a point), then its six 16-bit indices: 92 bytes.
std::string squareBuffer() {
  // Floats and indices are copied in the machine's byte order. A point is x, y, z, u, v, so within
  // each 20-byte point the positions start at byte 0 and the texture coordinates at byte 12, as
  // the accessors in gltfJson read them.
  std::string b;
  auto put = [&](float f) { b.append(reinterpret_cast<const char*>(&f), 4); };
  // The points are (0,1), (1,1), (0,0) and (1,0) in x and y, at z 0. Their u equals x, and v is 0
  // at the top and 1 at the bottom. The indices make the triangles 0-2-1 and 1-2-3.
  const float points[4][5] = {{0, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}};
  for (const auto& p : points)
    for (float f : p) put(f);
  for (std::uint16_t i : {0, 2, 1, 1, 2, 3}) b.append(reinterpret_cast<const char*>(&i), 2);
  return b;
}

// A glTF 2.0 model of the square twice: once scaled by 2 under a root
// moved up by 2, once moved aside; its picture as `image` gives it.
std::string gltfJson(const std::string& bufferUri, std::size_t bufferBytes, const std::string& image,
                     const std::string& extra = "") {
  // The root lifts both children by 2. Node 1 scales the square by 2, so its top reaches 1 × 2 + 2
  // = 4, the highest point the cases expect; node 2 only shifts it by 3 in x, so its top stays at
  // 3. An empty bufferUri leaves out "uri", as a .glb's buffer is its BIN chunk. `extra` adds
  // buffer views after the two that hold the points and the indices.
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"translation":[0,2,0],"children":[1,2]},{"scale":[2,2,2],"mesh":0},{"translation":[3,0,0],"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2,"material":0}]}],
"materials":[{"name":"felt","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
"textures":[{"source":0}],"images":[)" +
         image + R"(],
"buffers":[{)" + (bufferUri.empty() ? std::string() : "\"uri\":\"" + bufferUri + "\",") +
         "\"byteLength\":" + std::to_string(bufferBytes) + R"(}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":80,"byteStride":20},{"buffer":0,"byteOffset":80,"byteLength":12})" +
         extra + R"(],
"accessors":[{"bufferView":0,"byteOffset":0,"componentType":5126,"count":4,"type":"VEC3"},
{"bufferView":0,"byteOffset":12,"componentType":5126,"count":4,"type":"VEC2"},
{"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}]})";
}

// The same as a .glb: the JSON, then the buffer with the picture after
// the square's data, in its third buffer view.
std::string glbModel() {
  // A .glb is a 12-byte header ("glTF", version 2, total length), then a JSON chunk and a BIN
  // chunk, each led by its length and type. Both chunks are padded to a multiple of 4, the BIN
  // with zeros and the JSON with spaces. The PNG starts at byte 92, right after the square's 92
  // bytes, where the third buffer view added through `extra` points.
  const std::string png = redOverBluePng();
  std::string bin = squareBuffer() + png;
  while (bin.size() % 4) bin += '\0';
  std::string json = gltfJson("", bin.size(), R"({"bufferView":2,"mimeType":"image/png"})",
                              R"(,{"buffer":0,"byteOffset":92,"byteLength":)" + std::to_string(png.size()) + "}");
  while (json.size() % 4) json += ' ';
  std::string glb;
  auto u32 = [&](std::uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
  glb += "glTF";
  u32(2);
  // Computed after the padding: 12 for the header, 8 for each chunk's length and type, plus both
  // padded chunks.
  u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  u32(static_cast<std::uint32_t>(json.size()));
  glb += "JSON";
  glb += json;
  u32(static_cast<std::uint32_t>(bin.size()));
  // Appended with an explicit length, because += with "BIN\0" would stop at the NUL and write only
  // three bytes.
  glb.append("BIN\0", 4);
  glb += bin;
  return glb;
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
// felt takes its picture from pictures/felt.png beside the model, which ModelFiles writes; band
// has only a red colour.
constexpr const char* kBoxMtl = "newmtl felt\nKd 1 1 1\nmap_Kd pictures/felt.png\nnewmtl band\nKd 1 0 0\n";

// Members are initialised in the order they are declared, so scratch exists before app is built
// from it, and app exists before catalogue and where are. The constructor makes the empty
// catalogue and writes the picture kBoxMtl names into the source folder. That folder lies outside
// app, so snapshots of app see only what makeHat writes.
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
  // Writes `name` below the source folder and returns its full path, as makeHat is given it.
  std::string write(const std::string& name, std::string_view content) {
    test::writeFile(inFolder(source, name), content);
    return inFolder(source, name);
  }
};

TEST(MakeHat, EachModelFileIsMadeIntoTheHatItDescribes) {
  const std::string square = squareBuffer();
  // The same square and picture as base64 data URIs, for the case whose model names no file beside
  // it.
  const std::string dataUri = "data:application/octet-stream;base64," + base64(square);
  const std::string pngUri = "data:image/png;base64," + base64(redOverBluePng());
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    std::string beside, besideContent;  // a file the model names
    // For the OBJ, the lid's quad makes 2 triangles and the four sides make 4, 6 in all. The
    // expected 9 vertices are as many as the lid's 4 corners plus the 5 points the sides use, and
    // the apex at y 1 is highest. The glTF's square, placed twice, is expected as one mesh of 4
    // triangles and 8 vertices.
    std::size_t meshes, triangles, vertices;
    float highest;  // the highest point, where node transforms moved it
    XomVec2 firstTexCoord;
  } cases[] = {
      {"an OBJ with a quad, negative indices, two materials and groups", "box.obj", kBoxObj, "box.mtl", kBoxMtl, 2, 6,
       9, 1, {0, 0}},
      {"a glTF with node transforms, interleaved points and its buffer in a file", "box.gltf",
       gltfJson("data/box.bin", square.size(), R"({"uri":"pictures/felt.png"})"), "data/box.bin", square, 1, 4, 8, 4,
       {0, 1}},
      {"a glTF with its buffer and picture in data URIs", "box.gltf",
       gltfJson(dataUri, square.size(), "{\"uri\":\"" + pngUri + "\"}"), "", "", 1, 4, 8, 4, {0, 1}},
      {"a binary glTF with its picture in its buffer", "box.glb", glbModel(), "", "", 1, 4, 8, 4, {0, 1}},
  };
  // A fresh ModelFiles for each case, so the catalogue starts empty. After the run it should hold
  // only the hat and its preview, both named after the model file's stem.
  for (const Case& c : cases) {
    ModelFiles files;
    const std::string model = files.write(c.file, c.content);
    if (!c.beside.empty()) files.write(c.beside, c.besideContent);
    auto made = makeHat(platformFileSystem(), files.where, model, "", false);
    ASSERT_TRUE(made.ok()) << c.what << ": " << made.message();
    EXPECT_TRUE(made->notes.empty()) << c.what;
    EXPECT_EQ(test::filesBelow(files.catalogue), (std::vector<std::string>{"box.jpg", "box.xom"})) << c.what;
    auto read = readXomModelFile(platformFileSystem(), inFolder(files.catalogue, "box.xom"));
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.message();
    const XomScene& scene = read->scene;
    std::size_t triangles = 0, vertices = 0;
    // Triangles and vertices are summed over all meshes. positions is dereferenced, so every mesh
    // read back is expected to have them.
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
    // Four bytes a texel. Both texels checked below end in FF.
    ASSERT_EQ(image.data.size(), std::size_t{image.width} * image.height * 4);
    EXPECT_EQ(image.data.substr(0, 4), std::string("\x00\x00\xFF\xFF", 4)) << c.what << ": the first texel";
    EXPECT_EQ(image.data.substr(image.data.size() - 4), std::string("\xFF\x00\x00\xFF", 4))
        << c.what << ": the last texel";
    EXPECT_EQ(made->triangles, c.triangles);
    // Starts far below any point, so the first point read replaces it. The expected top is 4 for
    // the glTF, which requires its node transforms to have been applied, and 1 for the OBJ's apex.
    float highest = -1e9f;
    for (const XomMesh& mesh : scene.meshes)
      for (const XomVec3& p : *mesh.positions) highest = std::max(highest, p.y);
    EXPECT_FLOAT_EQ(highest, c.highest) << c.what;
    ASSERT_TRUE(scene.meshes[0].texCoords) << c.what;
    // The glTF's point 0 has v 0 in the file and is expected as 1, while the OBJ's first vt 0 0
    // stays 0, so only the glTF's v is turned.
    EXPECT_FLOAT_EQ((*scene.meshes[0].texCoords)[0].x, c.firstTexCoord.x) << c.what;
    EXPECT_FLOAT_EQ((*scene.meshes[0].texCoords)[0].y, c.firstTexCoord.y) << c.what << ": v turned to the game's";
  }
}

// Each refusal names the file (and, for an OBJ, the line), and leaves the
// catalogue as it was.
TEST(MakeHat, ModelsItRefusesLeaveTheCatalogueAsItWas) {
  // The same triangle 20001 times, one more than the limit of 20000 the message names.
  std::string manyTriangles = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  for (int i = 0; i < 20001; ++i) manyTriangles += "f 1 2 3\n";
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    std::string name;
    std::vector<std::string> said;
  } cases[] = {
      {"no triangles", "flat.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\n", "", {"flat.obj", "no triangles"}},
      {"an index past the points", "past.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 3\nf 1 2 9\n", "",
       {"past.obj, line 6", "point 9", "has 3 points"}},
      {"a negative index before the first point", "before.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -4\n", "",
       {"before.obj, line 4"}},
      {"a texture coordinate past the file's", "uv.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n", "",
       {"uv.obj, line 5", "texture coordinate 2"}},
      {"a coordinate that is not a number", "nan.obj", "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n", "",
       {"nan.obj, line 2", "not a finite number"}},
      {"a coordinate too large for the game", "huge.obj", "v 0 0 0\nv 1 1e39 0\nv 0 1 0\nf 1 2 3\n", "",
       {"huge.obj, line 2", "not a finite number"}},
      {"more triangles than a hat may have", "many.obj", manyTriangles, "",
       {"many.obj has 20001 triangles", "at most 20000", "Reduce it in your 3D program"}},
      {"a model of a kind Brimwell does not read", "box.stl", "solid box\n", "", {"box.stl", "Wavefront OBJ"}},
      {"a glTF of version 1.0", "old.gltf", R"({"asset":{"version":"1.0"},"meshes":[]})", "", {"old.gltf", "version 1.0", "glTF 2.0"}},
      {"a glTF that needs a compression extension", "draco.gltf",
       R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_draco_mesh_compression"]})", "",
       {"draco.gltf uses the extension KHR_draco_mesh_compression, which Brimwell does not read"}},
      {"a glTF that requires an extension", "basisu.gltf",
       R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_texture_basisu"],"extensionsRequired":["KHR_texture_basisu"]})",
       "", {"basisu.gltf uses the extension KHR_texture_basisu, which Brimwell does not read"}},
      {"a glTF whose points run past their buffer", "short.gltf",
       gltfJson("data:application/octet-stream;base64," + base64(squareBuffer().substr(0, 60)), 60, R"({"uri":"pictures/felt.png"})"),
       "", {"short.gltf", "past the end of their buffer"}},
      {"a glTF whose indices pass its points", "past.gltf",
       [] {
         // Byte 80 starts the index data, right after the 80 bytes of points. This case expects
         // the model to be refused for using point 9 when it has 4. The buffer goes into a data
         // URI, so no file lies beside the model.
         std::string b = squareBuffer();
         b[80] = 9;  // the first index
         return gltfJson("data:application/octet-stream;base64," + base64(b), b.size(), R"({"uri":"pictures/felt.png"})");
       }(),
       "", {"past.gltf", "uses point 9", "4 points"}},
      {"a name the catalogue can't hold", "box.obj", kBoxObj, "CON", {"\"CON\"", "--name"}},
      {"the name of a hat the catalogue has", "box.obj", kBoxObj, "Kept", {"Kept.xom", "--replace"}},
  };
  // Each case gets new folders holding box.mtl and a catalogue hat Kept.xom, so an OBJ's materials
  // can be read and a name can clash with Kept. The snapshot of app is taken before makeHat and
  // must match after the refusal.
  for (const Case& c : cases) {
    ModelFiles files;
    files.write("box.mtl", kBoxMtl);
    // The content is no model; only the file's name matters, for the clash with --name Kept.
    test::writeFile(inFolder(files.catalogue, "Kept.xom"), "a hat of the catalogue");
    const test::Snapshot before = test::snapshot(files.app);
    const std::string model = files.write(c.file, c.content);
    auto made = makeHat(platformFileSystem(), files.where, model, c.name, false);
    EXPECT_FALSE(made.ok()) << c.what << " was made";
    // Every listed part must appear in the message, such as the file's name and, for an OBJ, the
    // line.
    for (const std::string& part : c.said) EXPECT_TRUE(test::has(made.message(), part)) << c.what << ": " << made.message();
    EXPECT_TRUE(test::sameFiles(before, test::snapshot(files.app))) << c.what;
  }
}

TEST(MakeHat, AModelFileOver64MegabytesIsRefusedByItsSize) {
  ModelFiles files;
  const std::string model = files.write("big.obj", "v 0 0 0\n");
  // Grows the file to 64 MB plus one byte, the rest zeros. The expected message gives 65 MB, so a
  // size just over 64 MB counts as the next whole megabyte.
  std::filesystem::resize_file(test::pathOf(model), (64ull << 20) + 1);
  const test::Snapshot before = test::snapshot(files.app);
  auto made = makeHat(platformFileSystem(), files.where, model, "", false);
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(test::has(made.message(), "big.obj is 65 MB; Brimwell reads such files of up to 64 MB"))
      << made.message();
  EXPECT_TRUE(test::sameFiles(before, test::snapshot(files.app)));
}

// A picture the hat can't use leaves its surface in its colour, and the
// notes name the picture.
TEST(MakeHat, APictureItCantUseIsNamedAndTheColourTakesItsPlace) {
  // One pixel wider than 4096, with every channel 200.
  RgbPicture wide;
  wide.width = 4097;
  wide.height = 1;
  wide.rgb.assign(4097 * 3, 200);
  const struct {
    const char* what;
    std::string mapKd;
    std::string file, content;
    std::string said;
  } cases[] = {
      {"a missing picture", "pictures/gone.png", "", "", "gone.png"},
      {"a picture outside the model's folder", "../outside.png", "", "", "../outside.png lies outside the model's folder"},
      {"a file that is no picture", "pictures/text.png", "pictures/text.png", "not a picture", "text.png"},
      {"a picture wider than 4096", "pictures/wide.png", "pictures/wide.png", *encodePicture(wide, PictureFileType::Png),
       "4097 x 1 pixels"},
  };
  // Each case writes outside.png into the scratch folder, one level above the model, so
  // "../outside.png" names a file that exists but lies outside the model's folder. The rewritten
  // box.mtl gives felt the colour (0, 1, 0), so a diffuse y of 1 shows that the colour was kept
  // where the picture failed.
  for (const auto& c : cases) {
    ModelFiles files;
    test::writeFile(inFolder(files.scratch.path(), "outside.png"), redOverBluePng());
    if (!c.file.empty()) files.write(c.file, c.content);
    const std::string model = files.write("box.obj", kBoxObj);
    files.write("box.mtl", "newmtl felt\nKd 0 1 0\nmap_Kd " + c.mapKd + "\nnewmtl band\nKd 1 0 0\n");
    auto made = makeHat(platformFileSystem(), files.where, model, "", false);
    ASSERT_TRUE(made.ok()) << c.what << ": " << made.message();
    // The hat is still made, with exactly one note. No image is stored, as band has no picture
    // either.
    ASSERT_EQ(made->notes.size(), 1u) << c.what;
    EXPECT_TRUE(test::has(made->notes[0], c.said)) << c.what << ": " << made->notes[0];
    auto read = readXomModelFile(platformFileSystem(), made->model);
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.message();
    EXPECT_TRUE(read->scene.images.empty()) << c.what;
    // The first shape is expected to carry felt's material, the only one whose green is 1.
    ASSERT_TRUE(read->scene.shapes[0].diffuse.has_value());
    EXPECT_EQ(read->scene.shapes[0].diffuse->y, 1.0f) << c.what << ": the material's green";
  }
}

// An OBJ material's opacity picture (map_d): its left half black, its right
// half white, so the made picture is clear on the left and solid on the
// right, over the colour picture or, without one, over the material's colour.
TEST(MakeHat, AnOpacityPictureMakesItsDarkPartsClear) {
  // Columns 0 and 1 are black (0) and columns 2 and 3 white (255), in every row.
  RgbPicture holes;
  holes.width = holes.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t v = x < 2 ? 0 : 255;
      holes.rgb.insert(holes.rgb.end(), {v, v, v});
    }
  const struct {
    const char* what;
    const char* mtl;
    std::string solidTexel;  // the last texel: the file's top right
  } cases[] = {
      {"over the colour picture", "newmtl felt\nKd 1 1 1\nmap_Kd pictures/felt.png\nmap_d pictures/holes.png\n",
       std::string("\xFF\x00\x00\xFF", 4)},
      {"over the material's colour", "newmtl felt\nKd 0 1 0\nmap_d pictures/holes.png\n",
       std::string("\x00\xFF\x00\xFF", 4)},
  };
  // Each case adds holes.png beside the felt.png that ModelFiles wrote, and a box.mtl that defines
  // only felt. felt's picture is used in the first case and its green colour in the second.
  for (const auto& c : cases) {
    ModelFiles files;
    files.write("pictures" + std::string(1, kPathSeparator) + "holes.png", *encodePicture(holes, PictureFileType::Png));
    files.write("box.mtl", c.mtl);
    const std::string model = files.write("box.obj", kBoxObj);
    auto made = makeHat(platformFileSystem(), files.where, model, "", false);
    ASSERT_TRUE(made.ok()) << c.what << ": " << made.message();
    EXPECT_TRUE(made->notes.empty()) << c.what;
    auto read = readXomModelFile(platformFileSystem(), inFolder(files.catalogue, "box.xom"));
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.message();
    ASSERT_EQ(read->scene.images.size(), 1u) << c.what;
    const XomImage& image = read->scene.images[0];
    ASSERT_EQ(image.width, 4u);
    // 4 × 4 texels of four bytes. Byte 3 is the first texel's fourth byte, taken from the black
    // left column, and bytes 60 to 63 are the last texel, from the white right column.
    ASSERT_EQ(image.data.size(), 64u);
    EXPECT_EQ(image.data[3], '\0') << c.what << ": the first texel (left) is clear";
    EXPECT_EQ(image.data.substr(60), c.solidTexel) << c.what << ": the last texel (right) is solid";
  }
}

TEST(MakeHat, AMadeHatInstallsAndIsListedAsInstalled) {
  test::DemoInstall demo;
  const std::string model = demo.scratch / "Box.obj";
  test::writeFile(model, "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nv 0 1 0\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n");
  auto made = makeHat(platformFileSystem(), demo.where, model, "", false);
  ASSERT_TRUE(made.ok()) << made.message();
  auto installed = test::installQuietly(demo.where, {"Box.xom"});
  ASSERT_TRUE(installed.ok()) << installed.message();
  auto listing = listInstalledHats(platformFileSystem(), demo.where, sameFileName);
  ASSERT_TRUE(listing.ok()) << listing.message();
  bool listed = false;
  // Counts only an entry that names Box.xom and is marked as lying in the catalogue.
  for (const GameHat& hat : listing->set.hats) listed = listed || (hat.file == "Box.xom" && hat.inCatalogue);
  EXPECT_TRUE(listed);
}

// The command says in one line what it made and where, and names a picture
// it could not use.
TEST(MakeHat, TheCommandSaysWhatItMadeAndWhichPictureItCouldNotUse) {
  ModelFiles files;
  const std::string model = files.write("box.obj", kBoxObj);
  files.write("box.mtl", "newmtl felt\nKd 0 1 0\nmap_Kd pictures/gone.png\nnewmtl band\nKd 1 0 0\n");
  // --name sets the hat's name; the space in "Top hat" is kept in both file names.
  test::CliRun run = test::cli({"--app-dir", files.app, "make-hat", model, "--name", "Top hat"});
  EXPECT_EQ(run.status, 0) << run.err;
  // 0 pictures, because felt's picture is missing and band has none. The missing picture is named
  // on the error stream, not in the one line of output.
  EXPECT_EQ(run.out, "Made Top hat.xom (2 meshes, 6 triangles, 9 vertices, 0 pictures) in " + files.catalogue +
                         ", with its preview Top hat.jpg\n");
  EXPECT_TRUE(test::has(run.err, "Could not use the picture gone.png")) << run.err;
  EXPECT_EQ(test::filesBelow(files.catalogue), (std::vector<std::string>{"Top hat.jpg", "Top hat.xom"}));
}

}  // namespace
}  // namespace brimwell

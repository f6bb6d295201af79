#pragma once
// A model file of the game (.xom) read the way the game reads it: the
// header, the class records, the string table, then every container in class
// order with each class's fields. Only a model whose walk ends exactly at the
// end of the file, whose references and string indices all hold and whose
// meshes and pictures hold together is accepted; anything else is refused
// with the file's name, what is wrong and where ("Fez.xom is cut short: its
// 35th part (a picture) runs past the end of the file").
//
// What a reading gives is a plain description of the model: its classes and
// containers (for a modder looking at a file that does not show) and its
// scene (for drawing it). Nothing in it points into the file's bytes.
//
// A count inside the file is believed only once the bytes it claims are
// there, so reading never sets aside room for more than the file holds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_ops.h"
#include "fileio/file_system.h"
#include "fileio/status.h"

namespace brimwell {

struct XomVec2 {
  float x = 0, y = 0;
};
struct XomVec3 {
  float x = 0, y = 0, z = 0;
};
struct XomVec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Three basis rows, then the translation row. Row vectors: a point p becomes
// p.x * row(0) + p.y * row(1) + p.z * row(2) + row(3).
struct XomMatrix34 {
  std::array<float, 12> m{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  XomVec3 row(int r) const { return {m[3 * r], m[3 * r + 1], m[3 * r + 2]}; }
};

// One TYPE record: a class the file holds containers of (or an abstract base
// listed with a count of 0, whose version still decides its fields).
struct XomClass {
  std::string name;
  std::string guid;  // "8BE307A9-B705-4753-9D80-55F01B2122F8"
  std::uint32_t version = 0;
  std::uint32_t count = 0;  // containers of this class in the file
  bool known = false;       // Brimwell can read this class's containers
};

// One container, numbered from 1 in file order (containers[n - 1] is number n).
struct XomContainer {
  std::uint32_t classIndex = 0;  // into XomModel::classes
  std::uint64_t offset = 0;      // where it starts in the file
  std::uint64_t length = 0;      // bytes, up to where the next one starts
};

// The four bytes of an XColor4ubSet entry as the file holds them.
using XomColour4ub = std::array<std::uint8_t, 4>;

// An XIndexedTriangleSet with the sets it names. Sets may be shared between
// meshes, hence the shared pointers; a null pointer is a set the mesh does not
// have. Once read, every index is below positions->size(), indices->size() is
// 3 x triangles, and normals, texCoords and colours (when there) have one
// entry per position.
struct XomMesh {
  std::uint32_t container = 0;
  std::uint32_t triangles = 0;
  std::uint32_t vertices = 0;  // the positions, counted also where a Check reading keeps none
  std::shared_ptr<const std::vector<std::uint16_t>> indices;  // three a triangle
  std::shared_ptr<const std::vector<XomVec3>> positions;
  std::shared_ptr<const std::vector<XomVec3>> normals;
  std::shared_ptr<const std::vector<XomVec2>> texCoords;
  std::shared_ptr<const std::vector<XomColour4ub>> colours;
  std::optional<XomVec4> constantColour;  // an XConstColorSet instead of colours
};

// An XImage. Formats: 0 R8G8B8, 1 A8R8G8B8, 2 X8R8G8B8, 3 X1R5G5B5,
// 4 A1R5G5B5, 5 R5G6B5, 6 A8, 7 P8, 8 P4, 9 DXT1, 10 DXT3. Mip level i starts
// at offsets[i] in data and has strides[i] bytes a row; once read, every
// level lies inside data.
struct XomImage {
  std::uint32_t container = 0;
  std::string name;
  std::uint16_t width = 0, height = 0, mipLevels = 0, flags = 0;
  std::uint32_t format = 0;
  std::vector<std::uint32_t> strides;
  std::vector<std::uint32_t> offsets;
  std::string data;
};

// An XShape: a mesh drawn with a shader. The shader's first texture stage
// (an XOglTextureMap) gives the picture; its first XMaterial the diffuse
// colour. Indices are into XomScene's vectors; empty when the shape has none.
struct XomShape {
  std::uint32_t container = 0;
  std::string name;
  std::optional<std::size_t> mesh;
  std::optional<std::size_t> image;
  std::optional<XomVec4> diffuse;
};

// A node of the scene: an XInteriorNode, an XGroup (with its Core transform,
// when it has an XMatrix or XTransform) or an XShape. Children are indices
// into XomScene::nodes, in the file's order; other node classes (collision
// geometry) are left out. The reader refuses a scene that holds itself, so
// walking down from any node ends.
struct XomNode {
  enum class Kind { Interior, Group, Shape };
  Kind kind = Kind::Interior;
  std::uint32_t container = 0;
  std::string name;
  std::optional<XomMatrix34> core;
  std::vector<std::size_t> children;
  std::optional<std::size_t> shape;  // into XomScene::shapes, for a Shape
};

// Everything drawable the file holds, each in file order. `world` is the node
// of the XGraphSet's "world" entry, the scene to draw.
struct XomScene {
  std::optional<std::size_t> world;
  std::vector<XomNode> nodes;
  std::vector<XomShape> shapes;
  std::vector<XomMesh> meshes;
  std::vector<XomImage> images;
};

struct XomModel {
  std::uint8_t fileVersion = 2;      // 1 in older files, without the GUID block
  std::uint32_t rootContainer = 0;   // the XGraphSet's number
  std::uint32_t containerCount = 0;  // as the header says
  std::vector<XomClass> classes;     // the TYPE records, in file order
  // The containers read, in file order; fewer than containerCount when the
  // walk stopped at a class Brimwell does not know.
  std::vector<XomContainer> containers;
  // Not empty: the first class with containers that Brimwell can't read. The
  // file was checked up to its first container and accepted; what follows is
  // unchecked.
  std::string unknownClass;
  XomScene scene;
};

// How much of a model a reading keeps. Either way every rule is checked.
enum class XomRead {
  Everything,  // the scene with its meshes' sets and pictures' data, for drawing
  Check,       // only what the checks need: the scene's meshes and pictures carry no data
               // (nothing of the file is copied), only their counts and sizes
};

// Reads a whole model file's bytes. `name` is how refusals name the file
// ("Fez.xom" or "hats.zip (Fez.xom)"); a refusal's message is `name`
// followed by what is wrong, e.g. "Fez.xom is cut short: its 35th part (a
// picture) runs past the end of the file".
Result<XomModel> readXomModel(std::string_view bytes, std::string_view name, XomRead what = XomRead::Everything);

// The largest model file read: well above any hat (the largest tried are
// 100 MB), and a file past it is refused by its size before it is read.
inline constexpr FileSizeCap kModelFileCap{std::uint64_t{256} << 20, "a hat model"};

// Reads the file at `path` through `fs` (refused past kModelFileCap) and then
// as readXomModel, named by `name`, or by the file's name when it is empty.
Result<XomModel> readXomModelFile(FileSystem& fs, const std::string& path, XomRead what = XomRead::Everything,
                                  std::string_view name = {});

// The warning for a model read only up to a class Brimwell does not know
// ("Fez.xom holds parts of a kind Brimwell does not know (XSkin): checked up
// to them"), or "" when the whole file was read.
std::string xomUnknownClassWarning(const XomModel& model, std::string_view name);

// What a player is told a container of `className` is ("a picture", "a mesh").
std::string_view xomPartWord(std::string_view className);

}  // namespace brimwell

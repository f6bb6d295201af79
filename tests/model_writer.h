#pragma once
// One small writer of model files for every fixture (and the demo game): a
// hat-like textured mesh of any size, well formed unless a fault is asked
// for. The tests cut or lengthen its bytes by the parts it reports.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brimwell::test {

// One damage the writer can put into a model.
enum class ModelFault {
  None,
  ReferencePastTheParts,     // the shape names a mesh numbered past the last part
  ReferenceToWrongClass,     // the shape names the picture as its mesh
  StringPastTheTable,        // the group's name is a string the table does not hold
  IndexPastThePoints,        // a triangle uses a point the mesh does not have
  CountOfGigabytes,          // the points' count claims gigabytes
  IndicesForFewerTriangles,  // the mesh counts one triangle more than its indices hold
  NormalsForFewerPoints,     // the normals lack the last point's
  PictureShortOfARow,        // the picture says it is a row taller than its pixels
  GroupHoldsItself,          // the group is its own child
  UnknownClassWithParts,     // a class Brimwell does not know, with one part, last
  UnknownClassWithoutParts,  // the same class, listed with no parts
};

struct ModelRecipe {
  std::string name = "Hat";         // goes into the string table: other names, other bytes
  int segments = 12;                // around the hat; the mesh has 2 x segments + 1 points
  int textureSize = 8;              // a square picture, A8R8G8B8, in two colours
  int pictureLevels = 1;            // the mip levels it says it has
  int pictureLevelsListed = -1;     // the levels listed with their rows and place (-1: as many as it says)
  std::uint32_t pictureFormat = 1;  // 9: DXT1, in blocks of one colour
  long pictureBytes = -1;           // its pixels cut or padded to this many bytes (-1: as its levels need)
  std::uint8_t fileVersion = 2;     // 1: an older file, without the GUID block
  std::size_t minimumBytes = 0;     // grown (more segments, then a taller picture) to at least this
  ModelFault fault = ModelFault::None;
};

struct WrittenPart {
  std::string className;
  std::size_t offset = 0, length = 0;
};

struct WrittenModel {
  std::string bytes;
  std::vector<WrittenPart> parts;  // in file order: parts[n - 1] is part n
  int points = 0, triangles = 0;
};

WrittenModel writeModel(const ModelRecipe& recipe);

// The bytes of a well-formed model named `name`, of at least `minimumBytes`.
std::string modelBytes(const std::string& name, std::size_t minimumBytes = 0);

}  // namespace brimwell::test

// libFuzzer target: the model reader, with arbitrary bytes as the file.
// Input: the file's bytes. AddressSanitizer catches a read past them; its
// allocation hook catches room set aside for what a count claims.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sanitizer/allocator_interface.h>

#include "model/xom_model.h"

using namespace brimwell;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The largest single allocation while a read runs, seen through the
// sanitizer's allocation hook.
bool watching = false;
std::size_t largest = 0;

void onAllocation(const volatile void*, std::size_t size) {
  if (watching) largest = std::max(largest, size);
}
void onRelease(const volatile void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer's own buffer, so that a read past its end is caught.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
  require(hooked);
  largest = 0;
  watching = true;
  auto model = readXomModel(bytes, "Fuzz.xom");
  auto checked = readXomModel(bytes, "Fuzz.xom", XomRead::Check);
  watching = false;
  // A few dozen bytes of bookkeeping per part, never what a count claims.
  require(largest <= 32 * size + 4096);
  // The check alone says what the whole reading says.
  require(checked.message() == model.message());
  if (!model) return 0;
  // What a good model gives holds together: indices inside the points, each
  // per-point set as long as the points, every level of a picture inside its
  // data, every child a node.
  const XomScene& scene = model->scene;
  for (const XomMesh& mesh : scene.meshes) {
    const std::size_t points = mesh.positions ? mesh.positions->size() : 0;
    if (mesh.indices) {
      require(mesh.indices->size() == 3ull * mesh.triangles);
      for (std::uint16_t i : *mesh.indices) require(i < points);
    }
    if (mesh.normals) require(mesh.normals->size() == points);
    if (mesh.texCoords) require(mesh.texCoords->size() == points);
    if (mesh.colours) require(mesh.colours->size() == points);
  }
  for (const XomImage& image : scene.images) require(image.strides.size() == image.offsets.size());
  for (const XomNode& node : scene.nodes)
    for (std::size_t child : node.children) require(child < scene.nodes.size());
  // Read whole, a good model ends at its last byte: one byte less or more
  // is refused.
  if (model->unknownClass.empty() && size > 0) {
    require(!readXomModel(bytes.substr(0, size - 1), "Fuzz.xom"));
    require(!readXomModel(std::string(bytes) + '\0', "Fuzz.xom"));
  }
  return 0;
}

// libFuzzer target: the readers of modders' 3D models (Wavefront OBJ, glTF
// and binary glTF), with arbitrary bytes as the file, and the hat made of
// what they read. Input: the file's bytes, read as each of the three kinds.
// AddressSanitizer catches a read past them; the allocation hook catches
// room set aside for what a count claims. The files a model names are
// looked for in a folder that does not exist.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sanitizer/allocator_interface.h>

#include "fileio/file_system.h"
#include "model/gltf_reader.h"
#include "model/hat_builder.h"
#include "model/obj_reader.h"
#include "model/xom_model.h"
#include "model/xom_writer.h"

using namespace brimwell;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool watching = false;
std::size_t largest = 0;

void onAllocation(const volatile void*, std::size_t size) {
  if (watching) largest = std::max(largest, size);
}
void onRelease(const volatile void*) {}

// What a reader gives holds together, and the hat made of it (its pictures
// left out: they are decoded by stb_image, not by these readers) is read
// back by Brimwell's own reader.
void check(Result<SourceModel>& source) {
  if (!source) return;
  for (SourceSurface& s : source->surfaces) {
    for (std::uint32_t i : s.indices) require(i < s.positions.size());
    require(s.indices.size() % 3 == 0);
    require(s.normals.empty() || s.normals.size() == s.positions.size());
    require(s.texCoords.empty() || s.texCoords.size() == s.positions.size());
    s.picturePath.clear();
    s.pictureBytes.clear();
  }
  auto built = buildHat(platformFileSystem(), std::move(*source), "Fuzz");
  if (!built) return;
  auto bytes = writeHatModel(built->hat);
  if (!bytes) return;
  require(readXomModel(*bytes, "Fuzz.xom").ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
  require(hooked);
  const std::string folder = "/nonexistent-brimwell-fuzz/";
  for (const char* file : {"in.obj", "in.gltf", "in.glb"}) {
    largest = 0;
    watching = true;
    const std::string path = folder + file;
    auto source = path.ends_with(".obj") ? readObjModelText(platformFileSystem(), path, bytes)
                                         : readGltfModelBytes(platformFileSystem(), path, bytes);
    watching = false;
    // A few dozen bytes for each byte of the file, never what a count claims.
    require(largest <= 64 * size + (1u << 20));
    check(source);
  }
  return 0;
}

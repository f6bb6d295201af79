#pragma once
// A glTF 2.0 model (.gltf with its files or data URIs, or .glb), read by
// tinygltf from Debian's libtinygltf-dev: every triangle primitive of every
// mesh of the scene, with its node's transform applied, gathered by
// material (base colour and base colour picture). Texture coordinates are
// turned to the game's (glTF's v = 0 is a picture's top). Refused, naming
// the file: a version other than 2.0, an extension it must use that
// Brimwell does not read (compressed meshes, say), data outside its buffer,
// indices past the points, coordinates that are not finite numbers. Files
// it names are read only from the model's folder and below.

#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "fileio/status.h"
#include "model/hat_source.h"

namespace brimwell {

Result<SourceModel> readGltfModel(FileSystem& fs, const std::string& path);

// The same for the file's bytes already read; `path` names it (.glb: the
// binary form) and places the files it names.
Result<SourceModel> readGltfModelBytes(FileSystem& fs, const std::string& path, std::string_view bytes);

}  // namespace brimwell

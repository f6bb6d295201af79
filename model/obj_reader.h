#pragma once
// A Wavefront OBJ model with its materials (.mtl: Kd colour, d opacity,
// map_Kd picture), read by tinyobjloader from Debian's libtinyobjloader-dev.
// Polygons are fanned into triangles, corners sharing a point, texture
// coordinate and normal become one vertex, and the triangles are gathered
// by material. Refused, naming the file and the line: a face that uses a
// point, texture coordinate or normal the file does not have, and a
// coordinate that is not a finite number. Material files and pictures are
// read only from the model's folder and below.

#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "fileio/status.h"
#include "model/hat_source.h"

namespace brimwell {

Result<SourceModel> readObjModel(FileSystem& fs, const std::string& path);

// The same for the OBJ's text already read; `path` names it and places its
// material files.
Result<SourceModel> readObjModelText(FileSystem& fs, const std::string& path, std::string_view text);

}  // namespace brimwell

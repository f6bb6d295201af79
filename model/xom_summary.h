#pragma once
// What a model holds, in a few words for a player or a modder: its meshes
// with their triangles and vertices, and its pictures with size and format.
#include <cstdint>
#include <string>

#include "model/xom_model.h"

namespace brimwell {

// "R8G8B8", "DXT1", ... or "format 12" for one the note does not name.
std::string xomFormatName(std::uint32_t format);

// "1 mesh (36 triangles, 25 vertices), 1 picture (8x8 A8R8G8B8)"
std::string describeXomModel(const XomModel& model);

}  // namespace brimwell

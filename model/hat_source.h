#pragma once
// A modder's 3D model as the hat maker takes it from any file format: its
// triangles gathered by material, each material's colour and picture file,
// before the limits are checked and the pictures read (model/hat_builder).

#include <cstdint>
#include <string>
#include <vector>

#include "model/xom_model.h"

namespace brimwell {

struct SourceSurface {
  std::string name;              // the material's
  XomVec4 colour{1, 1, 1, 1};    // its base colour, with its opacity
  std::string picturePath;       // its base colour picture, inside the model's folder; "" for none
  std::string pictureBytes;      // or the picture's file, held in the model file itself
  std::string pictureName;       // names those bytes in messages
  std::string pictureProblem;    // why a picture it names is not used ("" when none)
  std::string opacityPath;       // its opacity picture (an OBJ's map_d), inside the model's folder; "" for none
  std::string opacityProblem;    // why an opacity picture it names is not used ("" when none)
  std::vector<XomVec3> positions;
  std::vector<XomVec3> normals;    // none (to be smoothed) or one per position
  std::vector<XomVec2> texCoords;  // none or one per position; v = 0 at the picture's bottom
  std::vector<std::uint32_t> indices;  // three a triangle, each below positions.size()
};

struct SourceModel {
  std::string fileName;  // names the model in messages
  std::vector<SourceSurface> surfaces;
};

}  // namespace brimwell

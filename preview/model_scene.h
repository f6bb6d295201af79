#pragma once
// A read model's scene as the renderer draws it: the nodes under the
// `world` entry, each group's transform applied to everything below it (a
// child's before its parent's), each shape's triangles with its material's
// colour and its picture decoded.

#include "fileio/status.h"
#include "model/xom_model.h"
#include "preview/scene.h"

namespace brimwell {

// Fails when the model has no `world` entry to draw. A picture in a format
// the renderer does not draw leaves its shapes in their material's colour.
Result<Scene> sceneOfModel(const XomModel& model);

}  // namespace brimwell

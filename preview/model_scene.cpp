/*
 * Turns a read XOM model into a Scene to draw by walking the node tree down from the `world` node.
 * Each node's transform is combined with its parent's, and each Shape node adds one ShapeMesh
 * copied from its mesh, carrying the transform into scene space. Each image a shape uses is
 * decoded once into the scene's textures, which shapes refer to by index. References outside the
 * model's tables are skipped rather than refused, so a partly broken model still draws what it
 * can.
 */
#include "preview/model_scene.h"

#include <optional>

#include "preview/picture_decoding.h"

namespace brimwell {
namespace {

// Deeper than any hat; the reader already refuses a scene that holds itself.
constexpr int kDeepestNode = 256;

// Copies the four rows of the model's 3x4 matrix, three numbers each.
Transform transformOf(const XomMatrix34& m) {
  Transform t;
  for (int r = 0; r < 4; ++r) {
    const XomVec3 row = m.row(r);
    t.rows[r] = {row.x, row.y, row.z};
  }
  return t;
}

class SceneBuilder {
 public:
  explicit SceneBuilder(const XomScene& model) : model_(model), textureOfImage_(model.images.size()) {}

  void addNode(std::size_t index, const Transform& parent, int depth) {
    // An index outside the node table or a depth beyond 256 ends that branch silently; the depth
    // limit also bounds the recursion.
    if (index >= model_.nodes.size() || depth > kDeepestNode) return;
    const XomNode& node = model_.nodes[index];
    // A node without a core transform takes its parent's unchanged.
    const Transform here = node.core ? thenApply(transformOf(*node.core), parent) : parent;
    if (node.kind == XomNode::Kind::Shape && node.shape) addShape(*node.shape, here);
    // Children are visited after the node's own shape, so shapes are added in depth-first order.
    for (std::size_t child : node.children) addNode(child, here, depth + 1);
  }

  Scene take() { return std::move(scene_); }

 private:
  void addShape(std::size_t index, const Transform& toScene) {
    if (index >= model_.shapes.size()) return;
    const XomShape& shape = model_.shapes[index];
    // A shape without a mesh, with a mesh index out of range, or whose mesh lacks positions or
    // indices adds nothing.
    if (!shape.mesh || *shape.mesh >= model_.meshes.size()) return;
    const XomMesh& mesh = model_.meshes[*shape.mesh];
    if (!mesh.positions || !mesh.indices) return;
    ShapeMesh out;
    out.toScene = toScene;
    for (const XomVec3& p : *mesh.positions) out.positions.push_back({p.x, p.y, p.z});
    if (mesh.normals)
      for (const XomVec3& n : *mesh.normals) out.normals.push_back({n.x, n.y, n.z});
    if (mesh.texCoords)
      for (const XomVec2& t : *mesh.texCoords) out.texCoords.push_back({t.x, t.y});
    // Colour sets hold red, green, blue, alpha, a byte each.
    if (mesh.colours)
      for (const XomColour4ub& c : *mesh.colours)
        out.colours.push_back({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f});
    else if (mesh.constantColour)
      out.colours.push_back(
          {mesh.constantColour->x, mesh.constantColour->y, mesh.constantColour->z, mesh.constantColour->w});
    out.indices.assign(mesh.indices->begin(), mesh.indices->end());
    if (shape.diffuse) out.diffuse = {shape.diffuse->x, shape.diffuse->y, shape.diffuse->z, shape.diffuse->w};
    if (shape.image) out.texture = textureFor(*shape.image);
    scene_.shapes.push_back(std::move(out));
  }

  // Each picture decoded once, however many shapes wear it; -1 when it
  // can't be drawn.
  int textureFor(std::size_t image) {
    if (image >= model_.images.size()) return -1;
    // The cache has one slot per image, sized in the constructor; an empty slot means not yet
    // tried.
    std::optional<int>& known = textureOfImage_[image];
    if (known) return *known;
    // Set to -1 before decoding so a picture that fails is remembered and never decoded again.
    known = -1;
    const XomImage& stored = model_.images[image];
    // Only the first offset and first stride are used; with offsets {64, ...} the picture starts
    // at byte 64, and an offset equal to the data size leaves an empty span.
    const std::size_t offset = stored.offsets.empty() ? 0 : stored.offsets.front();
    if (offset > stored.data.size()) return -1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stored.data.data());
    StoredPicture picture{stored.format,
                          stored.width,
                          stored.height,
                          stored.strides.empty() ? 0u : stored.strides.front(),
                          {bytes + offset, stored.data.size() - offset}};
    auto texture = decodePicture(picture);
    if (!texture) return -1;
    scene_.textures.push_back(std::move(*texture));
    // The texture's index is its position among the scene's textures, the one just added.
    known = static_cast<int>(scene_.textures.size() - 1);
    return *known;
  }

  const XomScene& model_;
  std::vector<std::optional<int>> textureOfImage_;
  Scene scene_;
};

}  // namespace

Result<Scene> sceneOfModel(const XomModel& model) {
  // A model with no world entry can't be drawn at all, unlike broken references further down.
  if (!model.scene.world) return Status::failure("it has no scene (no \"world\" entry) to draw");
  SceneBuilder builder(model.scene);
  // The walk starts from a default Transform at depth 0.
  builder.addNode(*model.scene.world, Transform{}, 0);
  return builder.take();
}

}  // namespace brimwell

// The made hat's containers, class by class, in the order of its class
// records (the order that numbers them).
#include "model/xom_writer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/xom_frame_writer.h"

namespace brimwell {
namespace {

// Axis-aligned bounds grown one point at a time; `empty` keeps the first point from being compared
// with the all-zero start.
struct Box {
  XomVec3 low{0, 0, 0}, high{0, 0, 0};
  bool empty = true;
  // The first point sets both corners; later points widen each axis separately.
  void add(const XomVec3& p) {
    if (empty) {
      low = high = p;
      empty = false;
      return;
    }
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  // Centre and radius of the sphere around the box.
  XomVec4 sphere() const {
    // Example: low (0,0,0) and high (2,2,2) give centre (1,1,1) and radius √3 ≈ 1.732, the
    // half-diagonal, so every corner lies on the sphere.
    const XomVec3 c{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    const float dx = high.x - c.x, dy = high.y - c.y, dz = high.z - c.z;
    return {c.x, c.y, c.z, std::sqrt(dx * dx + dy * dy + dz * dz)};
  }
};

// Returns the first rule the surface breaks, with its name in the message, so writeHatModel can
// stop before any byte is written.
Status checkSurface(const HatSurface& s) {
  const std::string named = "The surface \"" + s.name + "\" ";
  const std::size_t points = s.positions.size();
  if (s.indices.empty() || s.indices.size() % 3 != 0) return Status::failure(named + "has no whole triangles");
  // 65536 points are numbered 0 to 65535, the full range of the 16-bit indices.
  if (points > 65536) return Status::failure(named + "has more than 65536 points");
  if (s.normals.size() != points) return Status::failure(named + "has not one normal per point");
  if (s.picture && s.texCoords.size() != points)
    return Status::failure(named + "has a picture but not one texture coordinate per point");
  // Safe to dereference only because the earlier check rejects empty index lists, so this order of
  // checks must be kept.
  if (*std::max_element(s.indices.begin(), s.indices.end()) >= points)
    return Status::failure(named + "uses a point it does not have");
  // Four bytes per pixel: an 8x8 picture needs exactly 256 bytes; the size_t cast widens before
  // multiplying.
  if (s.picture && (s.picture->width == 0 || s.picture->height == 0 ||
                    s.picture->pixels.size() != std::size_t{s.picture->width} * s.picture->height * 4))
    return Status::failure(named + "has a picture whose pixels do not match its size");
  return Status::success();
}

// Builds the class records, numbers each container from them, and writes the containers in that
// same order into w_.
class HatWriter {
 public:
  // Counts textured surfaces and grows one box over every surface's points, for the world's and
  // group's bounds.
  explicit HatWriter(const HatModel& hat) : hat_(hat) {
    for (const HatSurface& s : hat.surfaces) {
      if (s.picture) ++pictures_;
      for (const XomVec3& p : s.positions) all_.add(p);
    }
  }

  // Call once: it moves the bytes out of w_, and frame_ and the maps keep what an earlier call
  // added.
  std::string write() {
    const auto n = static_cast<std::uint32_t>(hat_.surfaces.size());
    const bool textured = pictures_ > 0;
    auto add = [&](std::string_view name, std::uint32_t version, std::uint32_t count) {
      frame_.classes.push_back(xomTypeRecord(name, version, count));
    };
    add("XContainer", 0, 0);
    add("XNode", 0, 0);
    add("XInteriorNode", 0, 1);
    add("XGroup", 0, 1);
    add("XShape", 3, n);
    add("XShader", 0, 0);
    add("XSimpleShader", 0, n);
    add("XAttribute", 0, 0);
    add("XMaterial", 0, n);
    // Picture classes are listed only when some surface has a picture, so untextured hats carry no
    // empty texture classes.
    if (textured) {
      add("XImage", 0, pictures_);
      add("XTextureStage", 2, 0);
      add("XTextureMap", 0, 0);
      add("XOglTextureMap", 0, pictures_);
    }
    add("XGeometry", 0, 0);
    add("XGeoSet", 0, 0);
    add("XIndexedGeoSet", 0, 0);
    add("XIndexedTriangleSet", 0, n);
    add("XVertexDataSet", 0, 0);
    add("XCoordSet", 0, 0);
    add("XCoord3fSet", 0, n);
    add("XNormalSet", 0, 0);
    add("XNormal3fSet", 0, n);
    if (textured) {
      add("XTexCoordSet", 0, 0);
      add("XTexCoord2fSet", 0, pictures_);
    }
    add("XIndexArray", 0, 0);
    add("XIndexSet", 0, n);
    add("XCore", 0, 0);
    add("XMatrix", 0, 0);
    add("XTransform", 0, 1);
    add("XCollisionData", 0, 1);
    add("XFortsExportedData", 3, 1);
    add("XDetailObjectsData", 0, 1);
    add("XGraphSet", 0, 1);
    add("XAnimClipLibrary", 0, 1);
    add("XExpandedAnimInfo", 0, 1);
    // Numbers run from 1 in record order; XContainer and XNode count 0, so XInteriorNode is 1,
    // XGroup 2, and the n XShapes 3 to n+2.
    std::uint32_t next = 1;
    for (const XomTypeRecord& c : frame_.classes) {
      first_[c.name] = next;
      next += c.count;
    }
    frame_.rootContainer = first_["XGraphSet"];
    // Entry 0 is taken before any name is added, so every index text() returns is at least 1 and 0
    // can mean no name.
    frame_.strings = {""};
    const std::uint32_t worldName = text("world"), hatName = text(hat_.name);
    for (const HatSurface& s : hat_.surfaces) {
      surfaceNames_.push_back(text(s.name));
      pictureNames_.push_back(s.picture ? text(s.name + " picture") : 0);
    }
    // The frame, with its class records and strings, comes first; the containers follow it.
    writeXomFrame(w_, frame_);
    containers(worldName, hatName);
    return std::move(w_.out);
  }

 private:
  // Returns an existing index for a repeated name and appends only new names.
  std::uint32_t text(const std::string& s) {
    auto [at, added] = strings_.emplace(s, static_cast<std::uint32_t>(frame_.strings.size()));
    if (added) frame_.strings.push_back(s);
    return at->second;
  }
  // The container number of the i-th object of the class, counted from that class's first number.
  std::uint32_t number(const char* cls, std::uint32_t i = 0) { return first_[cls] + i; }
  void bounds(const XomVec4& b) {
    w_.floats({b.x, b.y, b.z, b.w});
    w_.u32(0);  // bound mode
  }
  void vec4(const XomVec4& v) { w_.floats({v.x, v.y, v.z, v.w}); }

  // Containers must appear in the order of their class records, since that order gave their
  // numbers; classes counted 0 write nothing.
  void containers(std::uint32_t worldName, std::uint32_t hatName) {
    const auto n = static_cast<std::uint32_t>(hat_.surfaces.size());
    // The picture and texture-coordinate numbers of each textured surface.
    std::vector<std::uint32_t> pictureOf(n, 0);
    // A 1-based ordinal among textured surfaces, 0 for none: pictures on surfaces 0 and 2 of three
    // give [1, 0, 2].
    for (std::uint32_t i = 0, p = 0; i < n; ++i)
      if (hat_.surfaces[i].picture) pictureOf[i] = ++p;

    w_.containerMark();  // XInteriorNode: the world
    w_.varint(1);
    w_.varint(number("XGroup"));
    bounds(all_.sphere());
    w_.varint(worldName);

    w_.containerMark();  // XGroup: the hat, with its transform
    w_.varint(number("XTransform"));
    w_.varint(n);
    for (std::uint32_t i = 0; i < n; ++i) w_.varint(number("XShape", i));
    bounds(all_.sphere());
    w_.varint(hatName);

    for (std::uint32_t i = 0; i < n; ++i) {  // XShape
      w_.containerMark();
      w_.u32(0);  // flags
      w_.varint(number("XSimpleShader", i));
      w_.varint(number("XIndexedTriangleSet", i));
      w_.u32(0);     // sort key
      w_.varint(0);  // parameters
      bounds(boxOf(i).sphere());
      w_.varint(surfaceNames_[i]);
    }
    for (std::uint32_t i = 0; i < n; ++i) {  // XSimpleShader
      w_.containerMark();
      w_.varint(pictureOf[i] ? 1 : 0);
      if (pictureOf[i]) w_.varint(number("XOglTextureMap", pictureOf[i] - 1));
      w_.varint(1);
      w_.varint(number("XMaterial", i));
      w_.u32(0);
      w_.varint(surfaceNames_[i]);
    }
    for (const HatSurface& s : hat_.surfaces) {  // XMaterial
      w_.containerMark();
      vec4(s.colour);                   // diffuse
      w_.floats({0.3f, 0.3f, 0.3f, 1});  // ambient
      w_.floats({0, 0, 0, 1});          // specular
      w_.floats({0, 0, 0, 1});          // emissive
      w_.zeros(4 * 4);                  // where each colour comes from
      w_.f32(1);                        // power
    }
    // Images are written in surface order, matching the ordinals in pictureOf that the texture
    // maps refer to.
    for (std::uint32_t i = 0; i < n; ++i) {  // XImage
      const HatSurface& s = hat_.surfaces[i];
      if (!s.picture) continue;
      w_.containerMark();
      w_.varint(pictureNames_[i]);
      w_.u16(s.picture->width);
      w_.u16(s.picture->height);
      w_.u16(1);  // one level, as in the game's models
      w_.u16(0);
      w_.varint(1);
      // Row length in bytes: width times four.
      w_.u32(std::uint32_t{s.picture->width} * 4);
      w_.varint(1);
      w_.u32(0);
      w_.u32(1);  // A8R8G8B8
      w_.varint(static_cast<std::uint32_t>(s.picture->pixels.size()));
      w_.out += s.picture->pixels;
      w_.varint(0);  // no palette
    }
    // The texture map for the k-th picture points at the k-th XImage.
    for (std::uint32_t i = 0; i < n; ++i) {  // XOglTextureMap
      if (!pictureOf[i]) continue;
      w_.containerMark();
      w_.u32(0);  // blend
      w_.floats({1, 1, 1, 1});
      w_.varint(number("XImage", pictureOf[i] - 1));
      w_.f32(1);  // anisotropy
      w_.u8(1);   // enabled
      w_.u8(0);   // the first texture coordinates
      w_.zeros(5 * 4);
      w_.varint(0);  // no texture generation
    }
    for (std::uint32_t i = 0; i < n; ++i) {  // XIndexedTriangleSet
      const HatSurface& s = hat_.surfaces[i];
      w_.containerMark();
      w_.varint(number("XIndexSet", i));
      w_.u32(0);
      // Three indices make one triangle, so 36 indices give 12.
      w_.u32(static_cast<std::uint32_t>(s.indices.size() / 3));
      w_.varint(number("XCoord3fSet", i));
      w_.varint(number("XNormal3fSet", i));
      w_.varint(0);  // no colours
      w_.varint(pictureOf[i] ? number("XTexCoord2fSet", pictureOf[i] - 1) : 0);
      w_.varint(0);  // no weights
      const Box box = boxOf(i);
      w_.floats({box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z});
      w_.u32(0);
    }
    // All point sets, then all normal sets, following the XCoord3fSet and XNormal3fSet records and
    // their numbering.
    for (const HatSurface& s : hat_.surfaces) points(s.positions);
    for (const HatSurface& s : hat_.surfaces) points(s.normals);
    // Only textured surfaces get a set, so there are exactly pictures_ of them, as the record
    // counted.
    for (const HatSurface& s : hat_.surfaces) {
      if (!s.picture) continue;
      w_.containerMark();
      w_.varint(static_cast<std::uint32_t>(s.texCoords.size()));
      for (const XomVec2& t : s.texCoords) w_.floats({t.x, t.y});
    }
    for (const HatSurface& s : hat_.surfaces) {
      w_.containerMark();
      w_.varint(static_cast<std::uint32_t>(s.indices.size()));
      for (std::uint16_t index : s.indices) w_.u16(index);
    }

    // Transform fields as zeros and ones, then a 3x3 identity matrix with a zero translation.
    w_.containerMark();  // XTransform: none, the matrix the identity
    w_.floats({0, 0, 0, 0, 0, 0, 1, 1, 1});
    w_.u32(0);
    w_.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    w_.u32(0);

    w_.containerMark();  // XCollisionData: no spheres, no geometry
    w_.zeros(3);

    w_.containerMark();  // XFortsExportedData, version 3: all empty
    w_.zeros(1 + 4 + 4 + 1 + 1 + 12 + 1 + 4);
    w_.zeros(5);         // reference points' names, positions, orientations; buildings' names, positions
    w_.zeros(1 + 1);     // victory location, building type
    w_.zeros(1 + 1 + 1 + 1 + 1);  // bonus types, building names, players, orientations, connections
    w_.zeros(6);         // phantom spheres' and boxes' names, positions, radii and extents
    w_.zeros(1);         // scenery effects

    w_.containerMark();  // XDetailObjectsData: none
    w_.zeros(5);

    // XGraphSet (no mark): the world and the model's other data.
    const std::pair<const char*, std::uint32_t> entries[] = {
        {"XInteriorNode", worldName}, {"XCollisionData", 0}, {"XDetailObjectsData", 0},
        {"XFortsExportedData", 0}, {"XAnimClipLibrary", 0}};
    // Each entry points at the container numbered first in its class, with its name index.
    w_.varint(static_cast<std::uint32_t>(std::size(entries)));
    for (const auto& [cls, name] : entries) {
      w_.zeros(16);
      w_.varint(number(cls));
      w_.varint(name);
    }

    // Written straight after the contents, with no container mark before it.
    w_.varint(0);  // XAnimClipLibrary (no mark): no name, no attributes, no clips
    w_.u32(0);
    w_.u32(0);

    w_.containerMark();  // XExpandedAnimInfo
    w_.u32(0);
  }

  void points(const std::vector<XomVec3>& list) {
    w_.containerMark();
    w_.varint(static_cast<std::uint32_t>(list.size()));
    for (const XomVec3& p : list) w_.floats({p.x, p.y, p.z});
  }

  // Recomputed on each call: the XShape and XIndexedTriangleSet loops both ask for each surface.
  Box boxOf(std::uint32_t surface) const {
    Box box;
    for (const XomVec3& p : hat_.surfaces[surface].positions) box.add(p);
    return box;
  }

  // A reference, so the model must outlive the writer.
  const HatModel& hat_;
  std::uint32_t pictures_ = 0;
  Box all_;
  XomFrame frame_;
  XomBytes w_;
  // The first container number of each class, filled in by write().
  std::map<std::string, std::uint32_t> first_;
  // Name to string-table index; keeps each name in the table once.
  std::map<std::string, std::uint32_t> strings_;
  std::vector<std::uint32_t> surfaceNames_, pictureNames_;
};

}  // namespace

// Checks everything first, so HatWriter can assume at least one surface and consistent sizes.
Result<std::string> writeHatModel(const HatModel& hat) {
  if (hat.surfaces.empty()) return Status::failure("The hat has no surfaces");
  for (const HatSurface& s : hat.surfaces)
    if (Status ok = checkSurface(s); !ok) return ok;
  return HatWriter(hat).write();
}

}  // namespace brimwell

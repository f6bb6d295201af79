// Orthographic rasterizer: every shape's vertices are placed in the scene,
// turned to the view, lit at each vertex, and its triangles filled at
// `samples`² points a pixel with a depth test; the points of each pixel are
// then averaged. Textures are sampled bilinearly; a texel that is mostly
// transparent lets what lies behind show (feathers, lace).
#include "preview/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brimwell {
namespace {

constexpr float kPi = 3.14159265358979f;
// kAmbient and kDiffuse add up to 1, so a normal pointing straight at the light gives full colour,
// and one facing away keeps 0.38 of it.
constexpr float kAmbient = 0.38f;
constexpr float kDiffuse = 0.62f;

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalized(Vec3 v) {
  const float length = std::sqrt(dot(v, v));
  // A zero, NaN or infinite length gives the Z axis instead of a division, so lighting never
  // receives NaN.
  if (!(length > 0) || !std::isfinite(length)) return {0, 0, 1};
  return {v.x / length, v.y / length, v.z / length};
}
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The light comes from the front, above and a little from the left.
const Vec3 kLight = normalized({-0.3f, 0.55f, 0.8f});

// The view's turn about Y, then its tip towards the viewer about X.
struct ViewTurn {
  float cosTurn, sinTurn, cosTip, sinTip;
  explicit ViewTurn(const PreviewView& v)
      : cosTurn(std::cos(v.turnDegrees * kPi / 180)),
        sinTurn(std::sin(v.turnDegrees * kPi / 180)),
        cosTip(std::cos(v.tipDegrees * kPi / 180)),
        sinTip(std::sin(v.tipDegrees * kPi / 180)) {}
  Vec3 operator()(Vec3 p) const {
    // The turn about Y comes first and the tip about X second. With turnDegrees 90, (1, 0, 0)
    // becomes (0, 0, −1), which is farther from the viewer because larger z is nearer.
    const Vec3 t{p.x * cosTurn + p.z * sinTurn, p.y, -p.x * sinTurn + p.z * cosTurn};
    return {t.x, t.y * cosTip - t.z * sinTip, t.y * sinTip + t.z * cosTip};
  }
};

// Normals follow the inverse transpose of the transform's linear part.
struct NormalTransform {
  Vec3 rows[3];
  bool usable = false;
  explicit NormalTransform(const Transform& t) {
    const Vec3 a = t.rows[0], b = t.rows[1], c = t.rows[2];
    const Vec3 bc = cross(b, c), ca = cross(c, a), ab = cross(a, b);
    const float det = dot(a, bc);
    // For row vectors, the rows of the inverse transpose are the cross products of the other two
    // rows divided by the determinant. A near-zero or non-finite determinant leaves usable false,
    // and normals then pass through unchanged.
    if (!(std::fabs(det) > 1e-20f) || !std::isfinite(det)) return;
    // Rows of the inverse transpose, for row vectors.
    rows[0] = {bc.x / det, bc.y / det, bc.z / det};
    rows[1] = {ca.x / det, ca.y / det, ca.z / det};
    rows[2] = {ab.x / det, ab.y / det, ab.z / det};
    usable = true;
  }
  Vec3 operator()(Vec3 n) const {
    if (!usable) return n;
    // n' = n·(M⁻¹)ᵀ, a row vector times the matrix.
    return {n.x * rows[0].x + n.y * rows[1].x + n.z * rows[2].x, n.x * rows[0].y + n.y * rows[1].y + n.z * rows[2].y,
            n.x * rows[0].z + n.y * rows[1].z + n.z * rows[2].z};
  }
};

// The result lies between 0.38 and 1.0.
float lightAt(Vec3 normal) { return kAmbient + kDiffuse * std::max(0.0f, dot(normal, kLight)); }

Colour texel(const Texture& t, int x, int y) {
  // A clamped axis pins to the edge, and the other axis wraps. The double modulo keeps negative
  // coordinates in range, so x = −1 at width 8 becomes 7.
  x = t.clampS ? std::clamp(x, 0, t.width - 1) : ((x % t.width) + t.width) % t.width;
  y = t.clampT ? std::clamp(y, 0, t.height - 1) : ((y % t.height) + t.height) % t.height;
  const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Colour sample(const Texture& t, Vec2 uv) {
  // Subtracting half a texel puts texel centres at whole numbers, so uv.x = 0.5 / width lands
  // exactly on texel 0.
  const float fx = uv.x * t.width - 0.5f, fy = uv.y * t.height - 0.5f;
  // Non-finite or huge coordinates would overflow the int conversion below, so they fall back to
  // the first texel.
  if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6f || std::fabs(fy) > 1e6f) return texel(t, 0, 0);
  const float x0 = std::floor(fx), y0 = std::floor(fy);
  const float ax = fx - x0, ay = fy - y0;
  const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
  const Colour c00 = texel(t, ix, iy), c10 = texel(t, ix + 1, iy), c01 = texel(t, ix, iy + 1),
               c11 = texel(t, ix + 1, iy + 1);
  auto mix = [&](float a, float b, float c, float d) {
    // ax and ay are the fractions of the way towards the next texel across and down, and they
    // weight the four neighbours.
    return (a * (1 - ax) + b * ax) * (1 - ay) + (c * (1 - ax) + d * ax) * ay;
  };
  return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
          mix(c00.a, c10.a, c01.a, c11.a)};
}

// One vertex of a triangle as it is filled: where it lands in the
// oversized picture, its depth (larger is nearer), its lit colour and its
// texture coordinate.
struct Corner {
  float x, y, z;
  Colour colour;
  Vec2 uv;
};

class Canvas {
 public:
  // Depth starts at −infinity because larger z is nearer, so the first finite fragment at any
  // point passes the test.
  Canvas(int width, int height, Colour background)
      : width_(width),
        height_(height),
        colour_(static_cast<std::size_t>(width) * height, background),
        depth_(static_cast<std::size_t>(width) * height, -std::numeric_limits<float>::infinity()) {}

  void fill(const Corner (&c)[3], const Texture* texture) {
    // This is twice the triangle's signed area, with a sign that follows its winding. Dividing
    // each edge value by it gives barycentric weights that are non-negative inside the triangle
    // whichever way it is wound. Degenerate triangles are dropped.
    const float area = edge(c[0], c[1], c[2].x, c[2].y);
    if (!(std::fabs(area) > 1e-12f)) return;
    // The bounding box is clamped to the canvas, so a triangle wholly outside it gives an empty
    // loop.
    const int left = std::max(0, static_cast<int>(std::floor(std::min({c[0].x, c[1].x, c[2].x}))));
    const int right = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({c[0].x, c[1].x, c[2].x}))));
    const int top = std::max(0, static_cast<int>(std::floor(std::min({c[0].y, c[1].y, c[2].y}))));
    const int bottom = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({c[0].y, c[1].y, c[2].y}))));
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float w0 = edge(c[1], c[2], px, py) / area, w1 = edge(c[2], c[0], px, py) / area,
                    w2 = edge(c[0], c[1], px, py) / area;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * c[0].z + w1 * c[1].z + w2 * c[2].z;
        const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
        // The comparison is strict, so at equal depth the triangle drawn earlier keeps the point.
        if (!(z > depth_[at])) continue;
        Colour colour{w0 * c[0].colour.r + w1 * c[1].colour.r + w2 * c[2].colour.r,
                      w0 * c[0].colour.g + w1 * c[1].colour.g + w2 * c[2].colour.g,
                      w0 * c[0].colour.b + w1 * c[1].colour.b + w2 * c[2].colour.b, 1};
        if (texture) {
          const Colour t = sample(*texture, {w0 * c[0].uv.x + w1 * c[1].uv.x + w2 * c[2].uv.x,
                                             w0 * c[0].uv.y + w1 * c[1].uv.y + w2 * c[2].uv.y});
          // A mostly transparent texel writes neither colour nor depth, so a triangle behind it
          // can still fill that point.
          if (t.a < 0.5f) continue;
          // The texture's colour multiplies the lit colour, and alpha is always 1 in the canvas.
          colour = {colour.r * t.r, colour.g * t.g, colour.b * t.b, 1};
        }
        depth_[at] = z;
        colour_[at] = colour;
        // This counts every point written, overwrites included; drawScene only tests the count
        // against zero.
        ++covered_;
      }
    }
  }

  std::size_t covered() const { return covered_; }

  RgbPicture shrink(int samples) const {
    RgbPicture out;
    // Integer division would drop leftover points, but drawScene always makes the canvas an exact
    // multiple of samples.
    out.width = width_ / samples;
    out.height = height_ / samples;
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // Each output pixel is the plain mean of samples² canvas points, for example 9 points at
    // samples 3.
    const float share = 1.0f / static_cast<float>(samples * samples);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        float sum[3] = {0, 0, 0};
        for (int sy = 0; sy < samples; ++sy) {
          for (int sx = 0; sx < samples; ++sx) {
            const Colour& c = colour_[static_cast<std::size_t>(y * samples + sy) * width_ + x * samples + sx];
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
          }
        }
        std::uint8_t* p = &out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3];
        for (int i = 0; i < 3; ++i)
          p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[i] * share, 0.0f, 1.0f) * 255));
      }
    }
    return out;
  }

 private:
  static float edge(const Corner& a, const Corner& b, float px, float py) {
    // This is the cross product of a→b and a→p, and its sign tells which side of a→b the point
    // lies on.
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
  }

  int width_, height_;
  std::vector<Colour> colour_;
  std::vector<float> depth_;
  std::size_t covered_ = 0;
};

// A shape's vertices in the view, and whether each may be drawn.
struct ViewedShape {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // empty when the shape has none
};

ViewedShape viewShape(const ShapeMesh& shape, const ViewTurn& turn) {
  ViewedShape viewed;
  viewed.positions.reserve(shape.positions.size());
  for (Vec3 p : shape.positions) viewed.positions.push_back(turn(applyTransform(shape.toScene, p)));
  // Normals are used only when there is one per position. Otherwise normals stays empty, and
  // drawScene lights each triangle by its face instead.
  if (shape.normals.size() == shape.positions.size()) {
    const NormalTransform normalTransform(shape.toScene);
    viewed.normals.reserve(shape.normals.size());
    // Normals go through the inverse transpose rather than the transform itself, so that they stay
    // perpendicular to the surface under uneven scaling. They are then turned with the view and
    // normalized.
    for (Vec3 n : shape.normals) viewed.normals.push_back(normalized(turn(normalTransform(n))));
  }
  return viewed;
}

// The triangles whose three corners exist and lie at finite places.
template <class Visit>
void forEachTriangle(const ShapeMesh& shape, const ViewedShape& viewed, Visit visit) {
  const std::size_t count = viewed.positions.size();
  // Trailing indices that do not make up a whole triangle are ignored.
  for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
    const std::uint32_t a = shape.indices[i], b = shape.indices[i + 1], c = shape.indices[i + 2];
    // An index out of range or a non-finite corner skips that triangle instead of failing the
    // whole drawing.
    if (a >= count || b >= count || c >= count) continue;
    if (!finite(viewed.positions[a]) || !finite(viewed.positions[b]) || !finite(viewed.positions[c])) continue;
    visit(a, b, c);
  }
}

Colour vertexColour(const ShapeMesh& shape, std::uint32_t i) {
  Colour c = shape.diffuse;
  if (!shape.colours.empty()) {
    // With one colour per position, each vertex uses its own; with any other count, the first
    // colour serves every vertex.
    const Colour& v = shape.colours.size() == shape.positions.size() ? shape.colours[i] : shape.colours.front();
    c = {c.r * v.r, c.g * v.g, c.b * v.b, c.a * v.a};
  }
  return c;
}

}  // namespace

Result<RgbPicture> drawScene(const Scene& scene, const PreviewView& view) {
  const ViewTurn turn(view);
  std::vector<ViewedShape> viewed;
  viewed.reserve(scene.shapes.size());
  float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  bool anyTriangle = false;
  for (const ShapeMesh& shape : scene.shapes) {
    viewed.push_back(viewShape(shape, turn));
    // Only corners of drawable triangles widen the bounds, so vertices that no triangle uses do
    // not make the hat smaller.
    forEachTriangle(shape, viewed.back(), [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      anyTriangle = true;
      for (std::uint32_t i : {a, b, c}) {
        const Vec3 p = viewed.back().positions[i];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
    });
  }
  if (!anyTriangle) return Status::failure("it holds no triangles to draw");

  // A samples value below 1 counts as 1.
  const int samples = std::max(1, view.samples);
  const int width = view.width * samples, height = view.height * samples;
  const float spanX = maxX - minX, spanY = maxY - minY;
  const float roomX = width * (1 - 2 * view.margin), roomY = height * (1 - 2 * view.margin);
  // The smaller scale is taken so the scene fits both ways, and a zero span on one axis leaves the
  // choice to the other. With the defaults, width is 840 and roomX is 705.6, so an x span of 2
  // gives 352.8.
  float scale = std::min(spanX > 0 ? roomX / spanX : std::numeric_limits<float>::infinity(),
                         spanY > 0 ? roomY / spanY : std::numeric_limits<float>::infinity());
  // If both spans are zero, every corner is one point and the scale stays infinite, so nothing can
  // be drawn.
  if (!std::isfinite(scale) || !(scale > 0)) return Status::failure("its triangles have no area to draw");
  const float centreX = (minX + maxX) / 2, centreY = (minY + maxY) / 2;

  Canvas canvas(width, height, view.background);
  for (std::size_t s = 0; s < scene.shapes.size(); ++s) {
    const ShapeMesh& shape = scene.shapes[s];
    const ViewedShape& shapeView = viewed[s];
    const Texture* texture = nullptr;
    // A texture is used only with a valid index, one coordinate per position, and pixel data
    // matching its stated size; otherwise the shape is drawn in its colour alone.
    if (shape.texture >= 0 && static_cast<std::size_t>(shape.texture) < scene.textures.size() &&
        shape.texCoords.size() == shape.positions.size()) {
      const Texture& t = scene.textures[static_cast<std::size_t>(shape.texture)];
      if (t.width > 0 && t.height > 0 && t.rgba.size() == static_cast<std::size_t>(t.width) * t.height * 4)
        texture = &t;
    }
    forEachTriangle(shape, shapeView, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      const std::uint32_t ids[3] = {a, b, c};
      const Vec3 p[3] = {shapeView.positions[a], shapeView.positions[b], shapeView.positions[c]};
      // Lit on the side that faces the viewer, whichever way it was wound:
      // when the side its normals stand on faces away, they are turned.
      const Vec3 face = cross(p[1] - p[0], p[2] - p[0]);
      Vec3 normals[3];
      if (!shapeView.normals.empty()) {
        for (int k = 0; k < 3; ++k) normals[k] = shapeView.normals[ids[k]];
        // The normals are judged by their sum, so a single odd normal does not decide which way
        // the three are turned.
        if (face.z * dot(face, normals[0] + normals[1] + normals[2]) < 0)
          for (Vec3& n : normals) n = {-n.x, -n.y, -n.z};
      } else {
        // Without normals, the face's own normal, turned to point at the viewer (+z), lights the
        // whole triangle evenly.
        const Vec3 toViewer = normalized(face.z < 0 ? Vec3{-face.x, -face.y, -face.z} : face);
        normals[0] = normals[1] = normals[2] = toViewer;
      }
      Corner corners[3];
      for (int k = 0; k < 3; ++k) {
        const Colour base = vertexColour(shape, ids[k]);
        const float light = lightAt(normals[k]);
        // Y is flipped because picture rows run downwards while view Y runs upwards, and the
        // bounds' centre lands in the middle of the canvas.
        corners[k] = {width / 2.0f + (p[k].x - centreX) * scale,
                      height / 2.0f - (p[k].y - centreY) * scale,
                      p[k].z,
                      {base.r * light, base.g * light, base.b * light, 1},
                      texture ? shape.texCoords[ids[k]] : Vec2{}};
      }
      canvas.fill(corners, texture);
    });
  }
  // This catches a fitted scene where every triangle was degenerate or fully transparent, so that
  // no blank picture is returned.
  if (canvas.covered() == 0) return Status::failure("its triangles have no area to draw");
  return canvas.shrink(samples);
}

}  // namespace brimwell

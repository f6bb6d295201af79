/*
 * Applies the row-vector affine transforms of scene.h to points and chains them together.
 * thenApply builds one transform equal to applying inner and then outer, so
 * applyTransform(thenApply(a, b), p) gives applyTransform(b, applyTransform(a, p)).
 */
#include "preview/scene.h"

namespace brimwell {

Vec3 applyTransform(const Transform& t, Vec3 p) {
  return {p.x * t.rows[0].x + p.y * t.rows[1].x + p.z * t.rows[2].x + t.rows[3].x,
          p.x * t.rows[0].y + p.y * t.rows[1].y + p.z * t.rows[2].y + t.rows[3].y,
          p.x * t.rows[0].z + p.y * t.rows[1].z + p.z * t.rows[2].z + t.rows[3].z};
}

Transform thenApply(const Transform& inner, const Transform& outer) {
  Transform result;
  // Each basis row turns with the outer transform but is not moved by it.
  for (int i = 0; i < 3; ++i) {
    const Vec3 r = inner.rows[i];
    result.rows[i] = {r.x * outer.rows[0].x + r.y * outer.rows[1].x + r.z * outer.rows[2].x,
                      r.x * outer.rows[0].y + r.y * outer.rows[1].y + r.z * outer.rows[2].y,
                      r.x * outer.rows[0].z + r.y * outer.rows[1].z + r.z * outer.rows[2].z};
  }
  // The translation row is a point, so it goes through outer in full, outer's own translation
  // included.
  result.rows[3] = applyTransform(outer, inner.rows[3]);
  return result;
}

}  // namespace brimwell

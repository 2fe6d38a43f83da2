/*
 * Computes bounding balls, carries them into world space and tests them by screen size or against
 * the view's planes.
 */
#include "engine/math/Frustum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

Sphere boundingSphere(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  Vec3 lo = points.front(), hi = points.front();
  for (const Vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Sphere s{(lo + hi) * 0.5f, 0.f};
  // Needs a second pass because the centre is known only once the box is complete.
  for (const Vec3& p : points) s.radius = std::max(s.radius, glm::distance(p, s.centre));
  return s;
}

Sphere transformSphere(const Sphere& local, const Mat4& m) {
  // The lengths of the first three columns are the scales along the local axes.
  float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  return {Vec3(m * Vec4(local.centre, 1.f)), local.radius * scale};
}

float projectedRadiusPx(const Sphere& s, const Vec3& eye, float fovYDegrees, float heightPx) {
  // Measured to the ball's nearest point: radius 1 at distance 11, 90 degrees and 100 pixels give
  // 1 / 10 * 50 = 5.
  float nearest = glm::distance(s.centre, eye) - s.radius;
  float tanHalf = std::tan(glm::radians(fovYDegrees) * 0.5f);
  if (nearest <= 1e-4f || tanHalf <= 0.f) return std::numeric_limits<float>::infinity();
  return s.radius / (nearest * tanHalf) * heightPx * 0.5f;
}

Frustum::Frustum(const Mat4& m) {
  // glm is column-major: row i of the matrix is (m[0][i], m[1][i], m[2][i], m[3][i]).
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  // Clip space keeps -w <= x <= w, which is (w + x) >= 0 and (w - x) >= 0: two planes per axis.
  const Vec4 w = row(3);
  for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
    planes_[axisIndex * 2] = w + row(axisIndex);
    planes_[axisIndex * 2 + 1] = w - row(axisIndex);
  }
  for (Vec4& p : planes_) {
    float len = glm::length(Vec3(p));
    if (len > 0.f) p /= len;
  }
}

bool Frustum::intersects(const Sphere& s) const {
  for (const Vec4& p : planes_)
    if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return false;
  return true;
}

}  // namespace eng

#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace eng {

// A ball that holds an object: cheap to move with the object and to test.
struct Sphere {
  Vec3 centre{0.f};
  float radius = 0.f;
};

// The smallest ball about the middle of the points' box; an empty list gives
// a ball of radius 0 at the origin (nothing to draw, nothing to keep).
Sphere boundingSphere(const std::vector<Vec3>& points);

// A local ball carried by an object's world matrix. Scale can differ per
// axis, so the radius grows by the largest of the three.
Sphere transformSphere(const Sphere& local, const Mat4& localToWorld);

// The most pixels the ball's radius can span on screen, seen from `eye` by a
// perspective camera with this vertical field of view (degrees) over a view
// `heightPx` high. A ball around the eye fills the view whatever its size.
float projectedRadiusPx(const Sphere& s, const Vec3& eye, float fovYDegrees, float heightPx);

// The six planes of what a view-projection matrix sees (OpenGL clip space,
// -w..w on every axis), each facing inwards and normalised so a dot with a
// point gives its distance.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProj);
  // False only when the ball is wholly outside one plane; a ball near a
  // corner may be kept though it is outside, which costs a draw, not a pixel.
  bool intersects(const Sphere& s) const;
  // The planes as (normal, offset): left, right, bottom, top, near, far.
  const Vec4 (&planes() const)[6] { return planes_; }

 private:
  Vec4 planes_[6];
};

}  // namespace eng

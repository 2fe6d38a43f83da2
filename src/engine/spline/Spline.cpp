/*
 * Converts world distances to the curve's local lengths, samples there, and carries the result
 * back through the object's transform.
 */
#include "engine/spline/Spline.h"

#include "engine/core/GameObject.h"

namespace eng {

float Spline::scaleFactor() const {
  Vec3 s = gameObject().transform().lossyScale();
  // Lengths scale with the object; uniform scale is the meaningful case.
  return (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.f;
}

SplineSample Spline::sample(float distance) const {
  float k = scaleFactor();
  // At scale 2, 10 world units become 5 along the curve; a zero scale samples the start instead of
  // dividing.
  SplineSample s = curve.sample(k > 0.f ? distance / k : 0.f);
  const Transform& t = gameObject().transform();
  Quat r = t.rotation();
  s.position = t.transformPoint(s.position);
  s.tangent = glm::normalize(r * s.tangent);
  s.up = glm::normalize(r * s.up);
  s.rotation = glm::normalize(r * s.rotation);
  return s;
}

}  // namespace eng

/*
 * Finds the shortest turn between two directions and applies it to a bone in world space, on top
 * of the rotation it already has.
 */
#include "engine/anim/BoneAim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace eng {

Quat rotationFromTo(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return identityQuat();
  Vec3 u = a / la, v = b / lb;
  float d = std::clamp(glm::dot(u, v), -1.f, 1.f);
  if (d > 0.99999f) return identityQuat();
  // Opposite directions have no unique axis, so a half turn is made about one square to u; up
  // steps in when u lies along right.
  if (d < -0.99999f) {
    Vec3 ax = glm::cross(u, axis::right);
    if (glm::length(ax) < 1e-4f) ax = glm::cross(u, axis::up);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(ax));
  }
  Vec3 ax = glm::normalize(glm::cross(u, v));
  return glm::angleAxis(std::acos(d), ax);
}

void aimBone(Transform& bone, const Vec3& from, const Vec3& to, float weight) {
  Quat target = rotationFromTo(from, to) * bone.rotation();
  bone.setRotation(slerpRotation(bone.rotation(), target, weight));
}

}  // namespace eng

#include "engine/fx/ShadowReach.h"

#include <algorithm>
#include <limits>

namespace eng {

ShadowReach::ShadowReach(const Mat4& m, const Vec3& lightDir) : view_(m) {
  float len = glm::length(lightDir);
  dir_ = len > 0.f ? lightDir / len : Vec3(0.f, -1.f, 0.f);
}

bool ShadowReach::reaches(const Sphere& s, float reach) const {
  // Far enough for any scene, near enough to keep the sums finite.
  const Vec3 end = s.centre + dir_ * std::clamp(reach, 0.f, 1e6f);
  for (const Vec4& p : view_.planes()) {
    float a = glm::dot(Vec3(p), s.centre) + p.w, b = glm::dot(Vec3(p), end) + p.w;
    if (std::max(a, b) < -s.radius) return false;
  }
  return true;
}

float ShadowReach::reachDown(const Sphere& s, float floorY) const {
  // A light that never falls sends shadows on without end.
  if (dir_.y >= -1e-4f) return std::numeric_limits<float>::max();
  return std::max(s.centre.y + s.radius - floorY, 0.f) / -dir_.y;
}

}  // namespace eng

#pragma once
#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Math.h"

// A camera at the origin looking down +Z, 90 degrees high and wide, seeing
// from 1 to 100 units: its left edge at depth z is x = -z.
inline eng::Mat4 squareCamera() {
  eng::Mat4 view = glm::lookAtLH(eng::Vec3(0.f), eng::Vec3(0.f, 0.f, 1.f), eng::Vec3(0.f, 1.f, 0.f));
  return glm::perspectiveLH_NO(glm::radians(90.f), 1.f, 1.f, 100.f) * view;
}

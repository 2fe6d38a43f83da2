#pragma once
#include "engine/math/Math.h"

namespace eng {

class Transform;

// The shortest rotation taking direction a onto direction b (identity when
// either is too short to have a direction).
Quat rotationFromTo(const Vec3& a, const Vec3& b);

// Turns a bone about its own joint so that a world direction it carries
// (`from`, e.g. towards its child) points along `to`, blended by weight.
void aimBone(Transform& bone, const Vec3& from, const Vec3& to, float weight);

}  // namespace eng

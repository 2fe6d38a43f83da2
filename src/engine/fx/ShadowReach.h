#pragma once
#include "engine/math/Frustum.h"
#include "engine/math/Math.h"

namespace eng {

// Which shadow casters can darken something a camera sees. A caster's shadow
// lies along the light's direction from it, so it matters when the ball swept
// that way meets the camera's view, though the caster itself may be out of
// sight (a tree behind the camera throwing its shadow ahead).
class ShadowReach {
 public:
  // `lightDir`: the way the light travels; it need not be of unit length.
  ShadowReach(const Mat4& viewProj, const Vec3& lightDir);
  // The ball swept `reach` units along the light (zero: the ball alone).
  // False only when the whole swept ball is outside one plane of the view,
  // so a caster near a corner may be kept though it shades nothing seen.
  bool reaches(const Sphere& caster, float reach) const;
  // How far a caster's shadow can travel before it is below every surface
  // that could take it, the lowest of which is at height `floorY`.
  float reachDown(const Sphere& caster, float floorY) const;

 private:
  Frustum view_;
  Vec3 dir_;
};

}  // namespace eng

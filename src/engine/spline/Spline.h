#pragma once
#include "engine/core/Component.h"
#include "engine/spline/SplineCurve.h"

namespace eng {

// A curve placed in the scene: its points are local to this object, and
// samples come back in world space.
class Spline : public Component {
 public:
  SplineCurve curve;
  float length() const { return curve.length() * scaleFactor(); }
  // Moving `distance` world units from the start, wrapping past the end.
  SplineSample sample(float distance) const;
  Vec3 position(float distance) const { return sample(distance).position; }
  Quat rotation(float distance) const { return sample(distance).rotation; }
  Vec3 up(float distance) const { return sample(distance).up; }

 private:
  float scaleFactor() const;
};

}  // namespace eng

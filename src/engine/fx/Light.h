#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

enum class ShadowResolution { Low = 512, Medium = 1024, High = 2048, VeryHigh = 4096 };

// A directional light shining along its object's forward axis.
class Light : public Component {
 public:
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 1.f;
  Color ambient{0.45f, 0.5f, 0.6f, 1.f};
  bool shadows = true;
  ShadowResolution shadowResolution = ShadowResolution::Medium;
  Vec3 direction() const;
};

}  // namespace eng

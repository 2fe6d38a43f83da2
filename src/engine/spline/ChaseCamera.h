#pragma once
#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"

namespace eng {

class GameObject;

// Follows a move-to point and looks at a look-at point. followTime is the
// time it takes to close most (about 95%) of the gap; 0 snaps every frame.
class ChaseCamera : public Component {
 public:
  Ref<GameObject> moveTo;
  Ref<GameObject> lookAt;
  float followTime = 0.3f;
  bool smoothRotation = true;

  // Jumps straight to the points (after a cut).
  void snap();
  void lateUpdate() override;
};

}  // namespace eng

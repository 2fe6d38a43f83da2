#pragma once

namespace eng {
class GameObject;
}

// One wheel's road contact: the pivot put on the road and the point its
// downward ray starts from.
struct WheelPivots {
  eng::GameObject* wheelPivot = nullptr;
  eng::GameObject* wheelRayPoint = nullptr;
};

#pragma once
#include "engine/core/Component.h"

namespace eng {
class Animator;
class GameObject;
}  // namespace eng

// The rider figure's references, so one bike template can carry any rider:
// the hero view copies them when it is initialised.
class characterView : public eng::Component {
 public:
  eng::Animator* myAnim = nullptr;
  eng::GameObject* bodyIK = nullptr;
  eng::GameObject* bitaLeft = nullptr;
  eng::GameObject* bitaLeftContainer = nullptr;
  eng::GameObject* bitaRight = nullptr;
  eng::GameObject* bitaRightContainer = nullptr;
  eng::GameObject* bitaBackContainer = nullptr;
  eng::GameObject* moneyEffect = nullptr;
};

#pragma once
#include "engine/core/Component.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

// A pickup on the track (nitro or money): its visible mesh and the effect
// shown when it is collected. The reward itself is the hero system's.
class raceRewardPrefab : public eng::Component {
 public:
  eng::GameObject* myMesh = nullptr;
  eng::GameObject* myFx = nullptr;

  static constexpr float kCollectTime = 0.2f;
  static constexpr float kLifeAfter = 2.f;

  // Flies into the hero and goes; a second call does nothing.
  void GetReward(eng::Transform& _hero);

 private:
  bool taken_ = false;
};

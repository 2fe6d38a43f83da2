#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class GameObject;
class RigidBody;
class Transform;
}  // namespace eng
class raceTrackSystem;

// The traffic car: spinning wheels, hazard lights, and the hit reactions the
// track system moves it by.
class carView : public eng::Component {
 public:
  std::vector<eng::Transform*> wheels;
  std::vector<eng::GameObject*> lightsObj;
  float distance = 0.f;
  float shift = 0.f;
  bool backMove = false;
  bool inKill = false;
  bool blinking = false;
  eng::RigidBody* myRigi = nullptr;
  bool wheelRotate = false;
  raceTrackSystem* mySystem = nullptr;

  static constexpr float kWheelStep = 20.f;
  static constexpr int kBlinkCount = 5;
  static constexpr float kBlinkTime = 0.2f;
  static constexpr float kNoKillDelay = 0.2f;

  void Init(float _distance, float _shift, raceTrackSystem* _trackSystem, bool _backMove);
  void SetDistance(float _distance) { distance = _distance; }
  void StartWheelRotation();
  void StopWheelRotation() { wheelRotate = false; }
  void HitBack();
  void HitFront();
  void BlinkLights();
  void DelDeactivate();
  void DelNoKill() { inKill = false; }
  float GetHeroHeadOnDistance() const;
  float GetHeroHeadOnTime() const;
  // How far this car's body is ahead of `_body` along the road at this
  // moment (negative: behind it). Racers are drawn a little behind their
  // track distance, so a touch is judged on where the bodies are.
  float LeadOver(const eng::Transform& _body) const;

 private:
  void SetLights(bool _on);
  // One wheel spin and one blink at a time, however often the car is reused.
  eng::RoutineHandle wheelRoutine_;
  eng::RoutineHandle blinkRoutine_;
  eng::Routine WheelRoutine();
  eng::Routine Blink(int _count, float _time);
};

#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/updateOrder.h"

namespace eng {
class Animator;
class GameObject;
class ParticleSystem;
class RigidBody;
class Trail;
}  // namespace eng
class bikeExternalInput;
class gameplaySettingsSO;
class heroView;
class motorbikePhysics;
class playerManager;

// The bike of the physics race: a rigid body pulled each fixed step towards
// the lane the player dragged to and forwards up to the start speed, and
// turned towards a small yaw from the steering value; the motorbike physics
// beside it carries it on its wheels. The rider and bike model riding on it
// lends its camera points, body, front assembly, trails and smoke, so the
// race cameras move as they do on the spline race.
class racePhysicsHeroView : public eng::Component {
 public:
  enum class TouchState { increase = 0, reduce = 1, release = 2 };

  eng::GameObject* mainBack = nullptr;
  eng::GameObject* mainFront = nullptr;
  eng::Animator* pivotAnim = nullptr;
  eng::GameObject* animPointsPivot = nullptr;
  eng::GameObject* camPoint = nullptr;
  eng::GameObject* lookPoint = nullptr;
  eng::GameObject* racePoint = nullptr;
  eng::GameObject* raceLookPoint = nullptr;
  eng::GameObject* mainBody = nullptr;
  bikeExternalInput* externalInput = nullptr;
  motorbikePhysics* bike = nullptr;
  float speedMult = 1.f;
  std::vector<eng::Trail*> myTrails;
  eng::ParticleSystem* raceSmokeParticle = nullptr;
  eng::GameObject* helpObj = nullptr;
  eng::Vec3 helpPos{0.f};
  float maxSpeed = 0.f;
  float targetSpeed = 0.f;
  float curSpeed = 0.f;
  eng::Vec3 camStartPoint{0.f};
  eng::Vec3 camEndPoint{0.f};
  eng::TweenHandle camRotateTween;
  eng::Vec3 targetPos{0.f};
  bool pressed = false;
  bool grounded = false;
  bool manualTrail = false;
  float hor = 0.f;
  float delta = 0.f;
  bool trailsActive = false;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  eng::RigidBody* myRigi = nullptr;
  TouchState myTouchState = TouchState::release;
  float maxHor = 0.f;
  float maxHorValue = 0.f;
  float maxHorTimer = 0.f;
  float reduceTimer = 0.f;
  float curPosX = 0.f;
  float startPosX = 0.f;
  uint32_t roadLayerMask = 4096;

  // The rider and bike model on this body (null before one is fitted).
  heroView* model = nullptr;
  // Follows the bike's place and heading but not its roll or pitch: the
  // camera points hang on it, so the suspension's bobbing never shakes the view.
  eng::GameObject* camRig = nullptr;

  // From the race controller.
  void Init(gameplaySettingsSO* _gs, playerManager* _pm);
  void AdoptModel(heroView* _model);
  void ActivateReadyAnimations();
  void ActivateTapCam();
  void UpdateTargetSpeed(float _speed);
  void StartRace(float _speed);
  void RaceTouch(bool _active, eng::Vec3 _startPos);
  void TouchUpdate(eng::Vec3 _targetPos, float _horizont);
  // The race is over: the throttle closes to a brake and the bars straighten.
  void Finish();
  // Speed along the road (world +Z), units per second.
  float ForwardSpeed() const;
  void ActivateTrails(bool _active);
  void ActivateRaceSmoke(bool _active);
  void SetTouchState(TouchState _ts);
  bool CheckGround() const;
  eng::Routine ActivateTrailsOnTime(float _time);
  eng::Routine WagBike(float _time, float _angle);
  void PhysicsFollowEulerUpdate(const eng::Quat& _target, float _power);
  void FinReadyAnims();
  int updateOrder() const override { return gameOrder::actors; }

  void update() override;
  void fixedUpdate() override;
  // One frame and one fixed step of the rules; update and fixedUpdate call
  // them with the frame time and the fixed delta.
  void FrameStep(float _dt);
  void PhysicsStep(float _dt);

  static constexpr float kLaneFollow = 4.5f;
  static constexpr float kLanePull = 4.f;
  static constexpr float kBodyRoll = 40.f;
  static constexpr float kYawPerSteer = -5.f;
  static constexpr float kTrailSteer = 0.6f;
  static constexpr float kDownForce = 1000.f;
  static constexpr float kAirborneHeight = 1.f;

 private:
  void FollowCamRig();
  void TrailRule();
  void SpinWheels();
  void FrontSteer(float _dt);
  bool warnedNoBody_ = false;
};

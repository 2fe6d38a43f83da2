/*
 * Frames pose what is seen (body lean, front assembly, wheels, camera rig), while fixed steps
 * overwrite the rigid body's sideways and forward velocity and its spin. The two sides share hor,
 * targetPos, pressed and grounded, which the touch calls and the frame step write and the fixed
 * step reads. Init has to find the rigid body before the fixed step can move anything, and
 * AdoptModel supplies the parts the look and the cameras use. The camera goes from the ready orbit
 * to the tap slide to the race points, in the order of the controller's calls.
 */
#include "game/race/physics/racePhysicsHeroView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/physics/bikeExternalInput.h"
#include "game/race/physics/motorbikePhysics.h"

namespace {

// The ready orbit ends where the tap camera starts: -210 and 150 are one direction.
const eng::Vec3 kOrbitEnd(0.f, -210.f, 0.f);
const eng::Vec3 kTapPivot(0.f, 150.f, 0.f);
constexpr float kOrbitTime = 6.f;
constexpr float kCamTravel = 5.f;
constexpr float kRaceCamTime = 0.3f;
constexpr float kRaceLookTime = 1.f;
constexpr float kBodyFollow = 8.f;
constexpr float kFrontFollow = 5.f;
constexpr float kSpeedFollow = 4.f;
constexpr float kHelpBehind = 2.f;
// The sign flips on the way to the bars: a hor of 0.5 sends -1.
constexpr float kSteerToBars = -2.f;
constexpr float kFullThrottle = 10.f;
// While pressed, the body may move backwards, but no faster than this.
constexpr float kLowestForward = -10.f;
constexpr float kGroundRay = 100.f;
// 0.9 degrees of turn per second for each degree of error, in radians.
constexpr float kFollowGain = 0.015707962f;
constexpr float kFollowPower = 4.f;
constexpr float kWagTime = 0.4f;
constexpr float kWagAngle = 15.f;

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Dividing by a zero length would give NaN and spread into camera positions and rotations, so a
// zero vector stays zero.
eng::Vec3 directionOrZero(const eng::Vec3& v) {
  const float len = glm::length(v);
  return len > 0.f ? v / len : eng::Vec3(0.f);
}

}  // namespace

// ---- From the race controller ----

void racePhysicsHeroView::Init(gameplaySettingsSO* _gs, playerManager* _pm) {
  gs = _gs;
  pm = _pm;
  myRigi = gameObject().getComponent<eng::RigidBody>();
  if (!myRigi)
    engine().log().error("racePhysicsHeroView '" + gameObject().name() + "': no rigid body; the bike cannot move");
  ActivateTrails(false);
  ActivateRaceSmoke(false);
}

void racePhysicsHeroView::AdoptModel(heroView* _model) {
  model = _model;
  // The previous model's camera pivot was moved under the rig, so it no longer hangs on that model
  // and has to be destroyed here, before the new pivot is attached. Going from the last child
  // down, a removal cannot shift those still to be visited.
  if (camRig)
    for (size_t i = camRig->childCount(); i-- > 0;) engine().destroy(camRig->child(i));
  if (!model) {
    // The per-frame and camera methods test these pointers for null, so clearing them switches off
    // the look without stopping the ride.
    mainBack = mainFront = mainBody = animPointsPivot = camPoint = lookPoint = racePoint = raceLookPoint = nullptr;
    pivotAnim = nullptr;
    myTrails.clear();
    raceSmokeParticle = nullptr;
    return;
  }
  eng::Transform& t = model->transform();
  t.setLocalPosition(eng::Vec3(0.f));
  t.setLocalRotation(eng::identityQuat());
  mainBack = model->mainBack;
  mainFront = model->mainFront;
  mainBody = model->bodyObj;
  myTrails = model->myTrails;
  raceSmokeParticle = model->raceSmokeParticle;
  pivotAnim = model->pivotAnim;
  animPointsPivot = model->animPointsPivot;
  camPoint = model->camPoint;
  lookPoint = model->lookPoint;
  racePoint = model->racePoint;
  raceLookPoint = model->raceLookPoint;
  // The lobby's labels over the bike have no place in a race.
  if (model->canvasObj) model->canvasObj->setActive(false);
  if (camRig && animPointsPivot) {
    animPointsPivot->setParent(camRig, false);
    // The rig is placed at once because the chase camera is snapped to these points right after
    // the model is adopted, before the next frame step would move the rig.
    FollowCamRig();
  }
  ActivateTrails(false);
  ActivateRaceSmoke(false);
}

void racePhysicsHeroView::ActivateReadyAnimations() {
  if (pivotAnim) {
    pivotAnim->setEnabled(true);
    pivotAnim->setInteger("animInt", 1);
  }
  if (camPoint) camStartPoint = camPoint->transform().localPosition();
  if (!animPointsPivot) return;
  // The handle is kept so that ActivateTapCam can cut the orbit short. The callback uses this
  // object, which must outlive the tween.
  camRotateTween = engine()
                       .tweens()
                       .localRotate(*animPointsPivot, kOrbitEnd, kOrbitTime, eng::RotateMode::FastBeyond360)
                       .setEase(eng::Ease::Linear)
                       .onComplete([this] { FinReadyAnims(); });
}

void racePhysicsHeroView::FinReadyAnims() {
  if (pivotAnim) pivotAnim->setInteger("animInt", 0);
}

void racePhysicsHeroView::ActivateTapCam() {
  if (pivotAnim) pivotAnim->setEnabled(false);
  // Stopped before the pivot is set, or the orbit's next tick would overwrite the angle.
  camRotateTween.kill(false);
  if (animPointsPivot) animPointsPivot->transform().setLocalEulerAngles(kTapPivot);
  if (camPoint) camStartPoint = camPoint->transform().localPosition();
  // Without a look point the direction comes out zero, the end equals the start and the tap camera
  // stays still.
  const eng::Vec3 look = lookPoint ? lookPoint->transform().localPosition() : camStartPoint;
  camEndPoint = camStartPoint + kCamTravel * directionOrZero(look - camStartPoint);
  if (gs && pm)
    maxSpeed = gs->GetEngineSpeedByLevel(pm->engineLevel()).maxSpeed +
               gs->GetWheelSpeedByLevel(pm->wheelsLevel()).maxSpeed;
}

// Slides the camera point towards the look point as tapped speed grows: with maxSpeed 80, a speed
// of 40 puts it 2.5 of the 5 units along. ActivateTapCam must run first, since it sets both ends
// and maxSpeed.
void racePhysicsHeroView::UpdateTargetSpeed(float _speed) {
  if (camPoint)
    camPoint->transform().setLocalPosition(
        eng::lerp(camStartPoint, camEndPoint, eng::clamp01(eng::inverseLerp(0.f, maxSpeed, _speed))));
}

void racePhysicsHeroView::StartRace(float _speed) {
  if (externalInput) externalInput->SetVertical(kFullThrottle);
  // This becomes the ceiling PhysicsStep clamps the forward speed to; while it is 0 the bike
  // cannot roll forward.
  targetSpeed = _speed;
  engine().log().info("HERO START RACE speed " + number(_speed) + " max " + number(maxSpeed));
  // The tap phase films the bike from ahead; the race is watched from behind,
  // from the same points the spline race's camera settles on.
  eng::TweenManager& tw = engine().tweens();
  if (camPoint && racePoint)
    tw.localMove(*camPoint, racePoint->transform().localPosition(), kRaceCamTime).setEase(eng::Ease::Linear);
  if (lookPoint && raceLookPoint)
    tw.localMove(*lookPoint, raceLookPoint->transform().localPosition(), kRaceLookTime).setEase(eng::Ease::Linear);
}

void racePhysicsHeroView::Finish() {
  if (externalInput) externalInput->SetVertical(-kFullThrottle);
  // The release ends the lane pull and the forward push. An unpressed bike has its forward speed
  // held at 0 or more, so the brake cannot drive it into reverse.
  RaceTouch(false, transform().position());
  // This lasts only once the race state has ended, because TouchUpdate writes hor again on each
  // racing frame.
  hor = 0.f;
  ActivateTrails(false);
  ActivateRaceSmoke(false);
}

float racePhysicsHeroView::ForwardSpeed() const { return myRigi ? myRigi->velocity().z : 0.f; }

void racePhysicsHeroView::RaceTouch(bool _active, eng::Vec3 _startPos) {
  maxHor = maxHorTimer = reduceTimer = 0.f;
  pressed = _active;
  if (_active) {
    // Starting from the bike's own lane keeps the help point from sweeping over from where the
    // last touch left it.
    curPosX = startPosX = _startPos.x;
    SetTouchState(TouchState::increase);
  } else {
    SetTouchState(TouchState::release);
  }
}

void racePhysicsHeroView::TouchUpdate(eng::Vec3 _targetPos, float _horizont) {
  targetPos = _targetPos;
  hor = _horizont;
  curPosX = eng::lerp(curPosX, targetPos.x, engine().time().deltaTime() * kLaneFollow);
  const eng::Transform& t = transform();
  const eng::Vec3 at = t.position(), fwd = t.forward();
  // The point trails the bike by 2 units in height and length but takes curPosX sideways; that
  // sideways gap is what turns the front assembly in FrontSteer.
  helpPos = {curPosX, at.y - kHelpBehind * fwd.y, at.z - kHelpBehind * fwd.z};
  if (helpObj) helpObj->transform().setPosition(helpPos);
}

void racePhysicsHeroView::ActivateTrails(bool _active) {
  trailsActive = _active;
  for (eng::Trail* trail : myTrails)
    if (trail) trail->emitting = _active;
}

void racePhysicsHeroView::ActivateRaceSmoke(bool _active) {
  if (raceSmokeParticle) raceSmokeParticle->emissionEnabled = _active;
}

void racePhysicsHeroView::SetTouchState(TouchState _ts) {
  if (myTouchState != _ts) myTouchState = _ts;
}

bool racePhysicsHeroView::CheckGround() const {
  auto airborne = [this](const eng::GameObject* part) {
    const eng::Vec3 from = part ? part->transform().position() : transform().position();
    eng::RaycastHit hit;
    // A ray that finds no road counts as not airborne, so a missing hit reads as grounded.
    if (!engine().physics().raycast(from, -eng::axis::up, kGroundRay, roadLayerMask, &hit)) return false;
    return from.y - hit.point.y > kAirborneHeight;
  };
  // One end near the road is enough: with the front 1.4 above it and the back 0.8, the bike is
  // still grounded.
  return !(airborne(mainFront) && airborne(mainBack));
}

eng::Routine racePhysicsHeroView::ActivateTrailsOnTime(float _time) {
  // Raised before the trails start, so that TrailRule leaves them on during the wait while the
  // bike is grounded.
  manualTrail = true;
  if (!trailsActive) ActivateTrails(true);
  ActivateRaceSmoke(true);
  co_await eng::seconds(_time);
  // TrailRule may have ended the trails already if the bike left the ground. If the player is
  // steering hard at this moment, its next run lights them again.
  if (trailsActive) ActivateTrails(false);
  ActivateRaceSmoke(false);
  manualTrail = false;
}

// With 0.4 s and 15 degrees, the rear peaks at 0.14 s, turned 15 and rolled -15, and is back at
// 0.28 s; the front starts at 0.12 s, peaks at -15 at 0.26 s and is back at 0.4 s. A time of 0 or
// less moves nothing.
eng::Routine racePhysicsHeroView::WagBike(float _time, float _angle) {
  const float T = _time;
  const eng::Quat rearTurn = eng::fromEuler({0.f, _angle, -_angle});
  const eng::Quat frontTurn = eng::fromEuler({0.f, -_angle, 0.f});
  float t = 0.f;
  while (t < T) {
    // Time advances before the pose is set, so the last pass runs at or past the full time.
    t += engine().time().deltaTime();
    // The rear swings out and back first, the front follows 0.3 T later.
    const float rear = t < 0.35f * T ? eng::inverseLerp(0.f, 0.35f * T, t) : eng::inverseLerp(0.7f * T, 0.35f * T, t);
    const float front = t < 0.65f * T ? eng::inverseLerp(0.3f * T, 0.65f * T, t) : eng::inverseLerp(T, 0.65f * T, t);
    if (mainBack) mainBack->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), rearTurn, rear));
    if (mainFront) mainFront->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), frontTurn, front));
    co_await eng::nextFrame();
  }
}

// Sets the body's spin in proportion to the turn still missing, so it slows as it nears the
// target. This replaces the current angular velocity rather than adding to it.
void racePhysicsHeroView::PhysicsFollowEulerUpdate(const eng::Quat& _target, float _power) {
  if (!myRigi) return;
  const eng::Quat q = _target * glm::inverse(transform().rotation());
  const eng::Vec3 turn(q.x, q.y, q.z);
  // The vector part of a unit quaternion is the axis times the sine of half the angle, so its
  // length goes to zero together with the turn.
  const float sine = glm::length(turn);
  // No turn left to make (or one too small to have an axis): the body keeps its spin.
  if (!std::isfinite(sine) || sine < 1e-6f || !std::isfinite(q.w)) return;
  const eng::Vec3 axis = turn / sine;
  float angle = glm::degrees(2.f * std::atan2(sine, q.w));
  // Takes the short way round: 350 degrees becomes -10.
  if (angle > 180.f) angle -= 360.f;
  // At a power of 4, an error of 10 degrees gives 36 degrees per second, about 0.63 radians per
  // second.
  myRigi->setAngularVelocity(axis * angle * kFollowGain * _power);
}

// ---- Every frame ----

void racePhysicsHeroView::update() { FrameStep(engine().time().deltaTime()); }

void racePhysicsHeroView::FrameStep(float _dt) {
  if (mainBody) {
    eng::Transform& body = mainBody->transform();
    const eng::Vec3 e = body.localEulerAngles();
    // Only the roll is steered, 20 degrees at a hor of 0.5; the other two angles are kept as they
    // are.
    body.setLocalRotation(eng::lerpRotation(body.localRotation(), eng::fromEuler({e.x, e.y, hor * kBodyRoll}),
                                            _dt * kBodyFollow));
  }
  if (externalInput) externalInput->SetHorizontal(kSteerToBars * hor);
  if (engine().input().keyPressedThisFrame("h")) startRoutine(WagBike(kWagTime, kWagAngle));
  // Kept in a field because TrailRule reads it in the fixed step, without casting rays again.
  grounded = CheckGround();
  FrontSteer(_dt);
  SpinWheels();
  FollowCamRig();
}

void racePhysicsHeroView::FrontSteer(float _dt) {
  if (!mainFront) return;
  eng::Transform& front = mainFront->transform();
  if (pressed) {
    // Points the front along the line from the help point to the bike; once released it eases back
    // to straight in the model's own space.
    const eng::Vec3 along = directionOrZero(transform().position() - helpPos);
    front.setRotation(eng::lerpRotation(front.rotation(), eng::lookRotation(along), _dt * kFrontFollow));
  } else {
    front.setLocalRotation(eng::lerpRotation(front.localRotation(), eng::identityQuat(), _dt * kFrontFollow));
  }
}

void racePhysicsHeroView::SpinWheels() {
  // Copies the angles the wheel physics has worked out; the shorter of the two wheel lists sets
  // how many are turned.
  if (!model || !bike) return;
  // The model lists its wheels front first, as the bike's physics does.
  for (size_t i = 0; i < model->wheelsObj.size() && i < bike->wheels.size(); ++i)
    if (eng::GameObject* w = model->wheelsObj[i]) w->transform().setLocalEulerAngles({bike->wheels[i].spin, 0.f, 0.f});
}

void racePhysicsHeroView::FollowCamRig() {
  if (!camRig) return;
  const eng::Transform& t = transform();
  const eng::Vec3 fwd = t.forward();
  camRig->transform().setPosition(t.position());
  // Only the flat part of the forward vector is used, so pitch and roll drop out: equal x and z
  // give a heading of 45 degrees.
  camRig->transform().setRotation(eng::fromEuler({0.f, glm::degrees(std::atan2(fwd.x, fwd.z)), 0.f}));
}

// ---- Every fixed step ----

void racePhysicsHeroView::fixedUpdate() { PhysicsStep(engine().time().deltaTime()); }

void racePhysicsHeroView::PhysicsStep(float _dt) {
  if (!myRigi) {
    if (!warnedNoBody_)
      engine().log().warning("racePhysicsHeroView '" + gameObject().name() +
                             "': no rigid body (Init not run); the bike stays where it is");
    warnedNoBody_ = true;
    return;
  }
  eng::Vec3 v = myRigi->velocity();
  float lateral = 0.f;
  if (pressed) {
    // The pull is a velocity, not a force: 3 units from the lane gives 12 units per second,
    // shrinking to 0 on arrival. Without a touch it is 0, so sideways motion stops at once.
    lateral = kLanePull * (targetPos.x - transform().position().x);
    // curSpeed acts as an acceleration here: at 40, a step of 0.02 s adds 0.8.
    if (v.z < targetSpeed) v.z += _dt * curSpeed;
    TrailRule();
  } else {
    v.z = std::max(v.z, 0.f);
  }
  if (curSpeed != targetSpeed) curSpeed = eng::lerp(curSpeed, targetSpeed, _dt * kSpeedFollow);
  // v.y is passed through so that gravity and the suspension keep working. The clamp comes before
  // speedMult, so a multiplier does not build up over steps: with a target of 40 and a multiplier
  // of 1.5, each step ends at 60 at most.
  myRigi->setVelocity({lateral, v.y, std::clamp(v.z, kLowestForward, targetSpeed) * speedMult});
  const eng::Vec3 e = transform().eulerAngles();
  // The pitch is taken from the body itself, so slopes are not fought; yaw goes to at most 5
  // degrees for a hor within -1..1, and roll to 0.
  PhysicsFollowEulerUpdate(eng::fromEuler({e.x, hor * kYawPerSteer, 0.f}), kFollowPower);
  myRigi->addForce({0.f, -kDownForce, 0.f});
}

void racePhysicsHeroView::TrailRule() {
  const bool hard = std::fabs(hor) > kTrailSteer;
  // The trailsActive test inside makes this act only on the change, not on each step of a long
  // hard turn.
  if (grounded && hard) {
    if (!trailsActive) {
      ActivateTrails(true);
      ActivateRaceSmoke(true);
    }
  } else if (grounded && manualTrail) {
    // A timed burst owns the trails until it ends.
  } else if (trailsActive) {
    // Reached in the air as well, even during a timed burst, since the branch above needs the
    // ground.
    ActivateTrails(false);
    ActivateRaceSmoke(false);
  }
}

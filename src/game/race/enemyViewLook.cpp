// The rival's look: kept procedural and plain, every scene reference optional
// so a bare template still races.
#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/progress/characterSettingsSO.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/race/enemyView.h"

namespace {

constexpr float kPuffTime = 1.5f;
constexpr float kBounceTime = 0.3f;
constexpr float kLeanRate = 30.f;
constexpr float kRollShare = 0.4f;
constexpr float kCrashTilt = 75.f;
constexpr float kWeaponScaleTime = 0.2f;
const eng::Vec3 kDefaultTapTilt{-4.f, 0.f, 0.f};
const eng::Vec3 kWeaponShown{1.f, 1.f, 1.f};
const eng::Vec3 kWeaponFlat{1.f, 0.f, 1.f};

// 0 -> 1 at half the time -> 0 at the end.
float thereAndBack(float timer, float time) {
  const float half = time * 0.5f;
  return timer <= half ? eng::inverseLerp(0.f, half, timer) : eng::inverseLerp(time, half, timer);
}

}  // namespace

void enemyView::ColorEnemy(const eng::Color& _color) {
  for (eng::MeshRenderer* r : colorRenderer) {
    if (!r) continue;
    // Rivals built from one template may share a material; each gets its own.
    r->material = r->material ? std::make_shared<eng::Material>(*r->material) : std::make_shared<eng::Material>();
    r->material->setColor(_color);
  }
}

void enemyView::ActivateTrails(bool _active) {
  for (eng::Trail* t : myTrails)
    if (t) t->emitting = _active;
}

void enemyView::ShowExhaustPuff() {
  for (eng::GameObject* puff : exhaustPuffs) {
    if (!puff || puff->activeSelf()) continue;
    startRoutine(ObjActivateForTime(puff, kPuffTime));
    return;
  }
}

eng::Routine enemyView::TapBounce() {
  bouncing_ = true;
  eng::Ref<eng::GameObject> body(bodyObj);
  eng::Vec3 tilt = mySettings ? mySettings->lobbyBikeBodyTapRotation : kDefaultTapTilt;
  if (tilt == eng::Vec3(0.f)) tilt = kDefaultTapTilt;
  bounceTimer_ = 0.f;
  while (bounceTimer_ < kBounceTime) {
    bounceTimer_ += engine().time().deltaTime();
    if (body) body->transform().setLocalEulerAngles(tilt * thereAndBack(bounceTimer_, kBounceTime));
    co_await eng::nextFrame();
  }
  if (body) body->transform().setLocalRotation(eng::identityQuat());
  bouncing_ = false;
}

void enemyView::ActivateRidePose() {
  if (myAnim) myAnim->setInteger("animInt", 1);
  if (!wheelRotate_) {
    wheelRotate_ = true;
    startRoutine(WheelsRotate());
  }
  if (wheelSmokeParticle) wheelSmokeParticle->rateOverTime = 0.f;
}

eng::Routine enemyView::WheelsRotate() {
  while (wheelRotate_) {
    const eng::Quat spin = eng::angleAxis(targetSpeed, eng::axis::right);
    for (eng::GameObject* w : wheelsObj)
      if (w) w->transform().setLocalRotation(w->transform().localRotation() * spin);
    co_await eng::nextFrame();
  }
}

void enemyView::TurnBike(bool _left, float _time, float _prog) { startRoutine(TurnRoutine(_left, _time, _prog)); }

eng::Routine enemyView::TurnRoutine(bool _left, float _time, float _prog) {
  inTurn = true;
  const float e = _left ? _prog : -_prog;
  float timer = 0.f;
  while (timer < _time) {
    const float dt = engine().time().deltaTime();
    timer += dt;
    LeanBody(eng::lerp(0.f, e, thereAndBack(timer, _time)), dt);
    co_await eng::nextFrame();
  }
  LeanBody(0.f, engine().time().deltaTime());
  inTurn = false;
}

void enemyView::LeanBody(float _prog, float _dt) {
  if (!bodyObj) return;
  const float yawTop = gs ? gs->raceDeltaTouchBikeYEuler : 0.f;
  const float rollTop = gs ? gs->raceDeltaTouchBikeZEuler * kRollShare : 0.f;
  const float l = eng::inverseLerp(-1.f, 1.f, _prog);
  const float yaw = eng::lerp(-yawTop, yawTop, l);
  const float roll = eng::lerp(-rollTop, rollTop, l);
  eng::Transform& t = bodyObj->transform();
  const eng::Quat lean = eng::fromEuler({0.f, -yaw, roll});
  t.setLocalRotation(eng::lerpRotation(t.localRotation(), lean, eng::clamp01(_dt * kLeanRate)));
}

void enemyView::WagBike(float _time, float _angle) { startRoutine(WagRoutine(_time, _angle)); }

// The rear swings out and back first; the front follows a little later.
eng::Routine enemyView::WagRoutine(float _time, float _angle) {
  eng::Ref<eng::GameObject> back(mainBack);
  eng::Ref<eng::GameObject> front(mainFront);
  const eng::Quat backTurn = eng::fromEuler({0.f, _angle, -_angle});
  const eng::Quat frontTurn = eng::fromEuler({0.f, -_angle, 0.f});
  const float rearPeak = 0.35f * _time, rearEnd = 0.7f * _time;
  const float frontStart = 0.3f * _time, frontPeak = 0.65f * _time;
  float rear = 0.f, fore = 0.f, t = 0.f;
  while (t < _time) {
    t += engine().time().deltaTime();
    if (t < rearPeak)
      rear = eng::inverseLerp(0.f, rearPeak, t);
    else if (t <= rearEnd)
      rear = eng::inverseLerp(rearEnd, rearPeak, t);
    if (t >= frontStart && t < frontPeak)
      fore = eng::inverseLerp(frontStart, frontPeak, t);
    else if (t >= frontPeak && t <= _time)
      fore = eng::inverseLerp(_time, frontPeak, t);
    if (back) back->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), backTurn, rear));
    if (front) front->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), frontTurn, fore));
    co_await eng::nextFrame();
  }
}

// ---- Kicks ----

void enemyView::MakeLeftHandKick() { StartKick(true); }

void enemyView::MakeRightHandKick() { StartKick(false); }

void enemyView::StartKick(bool _left) {
  if (inHandShot) return;
  inHandShot = true;
  kickLanded_ = false;
  SetKickWeights(_left, 0.f);
  eng::TweenManager& tw = engine().tweens();
  if (eng::GameObject* weapon = _left ? leftWeaponParent : rightWeaponParent)
    tw.scale(*weapon, kWeaponShown, kWeaponScaleTime);
  if (myAnim) myAnim->setInteger("animIntUp", _left ? 2 : 1);
  tw.delayedCall(kKickLandTime, [this] { LandKick(); }, eng::TweenClock::Unscaled, aliveFlag());
  tw.delayedCall(kKickTime, [this, _left] { FinKick(_left); }, eng::TweenClock::Unscaled, aliveFlag());
}

void enemyView::LandKick() {
  if (inHandShot) AnimationShotEvent();
}

void enemyView::FinKick(bool _left) {
  inHandShot = false;
  SetKickWeights(_left, 1.f);
  if (eng::GameObject* weapon = _left ? leftWeaponParent : rightWeaponParent)
    engine().tweens().scale(*weapon, kWeaponFlat, kWeaponScaleTime);
  if (myAnim) myAnim->setInteger("animIntUp", 0);
}

void enemyView::SetKickWeights(bool _left, float _weight) {
  if (!myIK) return;
  eng::IKEffector& hand = _left ? myIK->leftArm.effector : myIK->rightArm.effector;
  hand.positionWeight = _weight;
  hand.rotationWeight = _weight;
  myIK->head.positionWeight = _weight;
}

// ---- Health, hits, crash ----

void enemyView::HealthUpdate() {
  if (healthFillImage) healthFillImage->setFillAmount(eng::inverseLerp(0.f, FullHealth(), curHealth));
}

void enemyView::ShowHealth(bool _active) {
  if (healthObj) healthObj->setActive(_active);
}

eng::Routine enemyView::ObjActivateForTime(eng::GameObject* _obj, float _time) {
  eng::Ref<eng::GameObject> obj(_obj);
  if (!obj) co_return;
  obj->setActive(true);
  co_await eng::seconds(_time);
  if (obj) obj->setActive(false);
}

void enemyView::Crash() {
  if (mainFront) mainFront->setActive(false);
  if (riderObj) riderObj->transform().setLocalRotation(riderStartRot_ * eng::fromEuler({0.f, 0.f, kCrashTilt}));
}

void enemyView::DelayLooseRecover() {
  if (mainFront) mainFront->setActive(true);
  if (riderObj) riderObj->transform().setLocalRotation(riderStartRot_);
}

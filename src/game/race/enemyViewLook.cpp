// The rival's look: every animation here is procedural and every scene
// reference optional, so a bare template still races (a missing piece is
// named once in the log and its part of the look simply does not show).
#include <algorithm>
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
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/progress/characterSettingsSO.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/race/enemyView.h"

namespace {

constexpr float kPuffTime = 1.5f;
constexpr float kTapLean = 0.7f;
constexpr float kTapSmokeLow = 10.f;
constexpr float kTapSmokeHigh = 30.f;
constexpr float kBackTapTilt = -7.f;
constexpr float kFrontTwistStep = 2.f;
constexpr float kLeanRate = 30.f;
constexpr float kRollShare = 0.4f;
constexpr float kSteerShare = 2.f;
constexpr float kOffsetShare = 2.f;
constexpr float kSteerPitch = -24.f;
constexpr float kFootTime = 0.2f;
constexpr float kWeaponScaleTime = 0.2f;
constexpr float kCrashTorque = 100.f;
// A detached part placed more than this off z 0 would not come home where it was.
constexpr float kHomeZTolerance = 1e-4f;
const eng::Vec3 kWeaponShown{1.f, 1.f, 1.f};
const eng::Vec3 kWeaponFlat{1.f, 0.f, 1.f};

const characterSettingsSO& leanOf(const characterSettingsSO* s) {
  static const characterSettingsSO none;
  return s ? *s : none;
}

void lerpLocalRotation(eng::GameObject* obj, const eng::Quat& to, float t) {
  if (!obj) return;
  eng::Transform& tr = obj->transform();
  tr.setLocalRotation(eng::lerpRotation(tr.localRotation(), to, eng::clamp01(t)));
}

void moveLocalTowards(eng::GameObject* obj, const eng::Vec3& to, float t) {
  if (!obj) return;
  eng::Transform& tr = obj->transform();
  tr.setLocalPosition(eng::lerp(tr.localPosition(), to, eng::clamp01(t)));
}

eng::Vec3 localPositionOf(const eng::GameObject* obj) {
  return obj ? obj->transform().localPosition() : eng::Vec3(0.f);
}

// Where `target` is, in the space of `obj`'s parent.
eng::Vec3 localPlaceOf(const eng::GameObject& obj, const eng::Transform& target) {
  const eng::GameObject* p = obj.parent();
  return p ? p->transform().inverseTransformPoint(target.position()) : target.position();
}

eng::Quat localTurnOf(const eng::GameObject& obj, const eng::Transform& target) {
  const eng::GameObject* p = obj.parent();
  return p ? glm::inverse(p->transform().rotation()) * target.rotation() : target.rotation();
}

// 0 -> 1 at half the time -> 0 at the end.
float thereAndBack(float timer, float time) {
  const float half = time * 0.5f;
  return timer <= half ? eng::inverseLerp(0.f, half, timer) : eng::inverseLerp(time, half, timer);
}

void placeHome(eng::GameObject& obj, eng::GameObject* home, const eng::Vec2& xy) {
  obj.setParent(home, false);
  eng::Transform& t = obj.transform();
  t.setLocalPosition({xy.x, xy.y, 0.f});
  t.setLocalEulerAngles(eng::Vec3(0.f));
}

}  // namespace

void enemyView::WarnOnce(const std::string& _what) {
  if (!told_.insert(_what).second) return;
  engine().log().warning("rival '" + gameObject().name() + "': " + _what);
}

eng::GameObject* enemyView::RiderBody() const { return myAnim ? &myAnim->gameObject() : nullptr; }

eng::GameObject* enemyView::RiderRoot() const {
  if (riderObj) return riderObj;
  eng::GameObject* body = RiderBody();
  return body ? body->parent() : nullptr;
}

// ---- Set-up ----

void enemyView::PrepareLook() {
  startBodyIkPos = localPositionOf(bodyIk);
  startHeadIkPos = localPositionOf(headIK);
  startParentPos = transform().localPosition();
  startAnimPos = localPositionOf(RiderBody());
  if (myIK) {
    restHandWeight_[0] = myIK->leftArm.effector.positionWeight;
    restHandWeight_[1] = myIK->rightArm.effector.positionWeight;
    restHeadWeight_ = myIK->head.positionWeight;
  }
  // Weapons lie flat until a kick shows them.
  for (eng::GameObject* weapon : {leftWeaponParent, rightWeaponParent})
    if (weapon) weapon->transform().setLocalScale(kWeaponFlat);
  for (eng::GameObject* part : {mainFront, RiderRoot()})
    if (part && std::abs(part->transform().localPosition().z) > kHomeZTolerance)
      WarnOnce("'" + part->name() + "' sits off local z 0; after a crash it comes back at z 0");
}

void enemyView::ArmRider() {
  if (!leftWeaponParent && !rightWeaponParent) return;
  if (!weaponBuilder) {
    WarnOnce("no weapon builder, so the hands keep the weapon the template was built with");
    return;
  }
  int32_t level = std::max<int32_t>(weaponLevel, -1);
  if (gs && !gs->myWeaponLevels.empty())
    level = std::min<int32_t>(level, static_cast<int32_t>(gs->myWeaponLevels.size()) - 1);
  if (level == shownWeaponLevel_) return;
  shownWeaponLevel_ = level;
  for (eng::GameObject* grip : {leftWeaponParent, rightWeaponParent}) {
    if (!grip) continue;
    for (size_t i = 0; i < grip->childCount(); ++i) engine().destroy(grip->child(i));
    eng::GameObject& weapon = weaponBuilder(engine(), level);
    weapon.setParent(grip, false);
    eng::Transform& t = weapon.transform();
    t.setLocalPosition(eng::Vec3(0.f));
    t.setLocalEulerAngles(eng::Vec3(0.f));
    t.setLocalScale(eng::Vec3(1.f));
  }
}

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

// ---- Tap bounce ----

void enemyView::ShowExhaustPuff() {
  for (eng::GameObject* puff : exhaustPuffs) {
    if (!puff || puff->activeSelf()) continue;
    startRoutine(ObjActivateForTime(puff, kPuffTime));
    return;
  }
}

void enemyView::TapAnimation() {
  ShowExhaustPuff();
  const characterSettingsSO& lean = leanOf(mySettings);
  if (!bodyObj) {
    WarnOnce("no bodyObj, so the taps do not bounce the bike");
  } else if (!(lean.lobbyTapIncreaseSpeed > 0.f && lean.lobbyTapReduceSpeed > 0.f)) {
    // A speed of 0 would hold the bike in its lean for ever.
    WarnOnce("tap bounce speeds are not above 0, so the taps do not bounce the bike");
  } else if (suspension) {
    CalculateTargets(kTapLean);
    acceleration = true;
  } else {
    suspension = acceleration = true;
    CalculateTargets(kTapLean);
    startRoutine(Acceleration(lean.lobbyTapIncreaseSpeed, lean.lobbyTapReduceSpeed, true));
  }
  if (wheelSmokeParticle)
    wheelSmokeParticle->rateOverTime =
        eng::lerp(kTapSmokeLow, kTapSmokeHigh, eng::inverseLerp(0.f, maxSpeed, tapTargetSpeed));
}

void enemyView::CalculateTargets(float _prog) {
  if (++calcCount > 2) {
    calcCount = 0;
    rotDirection = !rotDirection;
  }
  const characterSettingsSO& lean = leanOf(mySettings);
  const float q = eng::clamp01(_prog);
  targetBodyEul = lean.lobbyBikeBodyTapRotation * q;
  targetBackWheelEul = eng::Vec3(kBackTapTilt, 0.f, 0.f) * eng::inverseLerp(0.8f, 1.f, _prog);
  targetParentPos = startParentPos + lean.lobbyBikeParentTapOffset * q;
  targetBodyIkPos = startBodyIkPos + lean.lobbyCharacterIKTapOffset;
  const float twist = kFrontTwistStep * static_cast<float>(calcCount);
  targetFrontEul = eng::Vec3(0.f, rotDirection ? twist : -twist, 0.f);
}

// Leans the bike in toward the targets, then back to rest. In front mode the
// front twists instead of the whole rival moving: standing at the start it
// must not roll.
eng::Routine enemyView::Acceleration(float _increaseSpeed, float _reduceSpeed, bool _frontMode) {
  while (suspension) {
    const float dt = engine().time().deltaTime();
    eng::Transform& root = transform();
    if (acceleration) {
      const float k = dt * _increaseSpeed;
      const eng::Quat bodyTarget = eng::fromEuler(targetBodyEul);
      lerpLocalRotation(bodyObj, bodyTarget, k);
      lerpLocalRotation(mainBack, eng::fromEuler(targetBackWheelEul), k);
      if (_frontMode)
        lerpLocalRotation(mainFront, eng::fromEuler(targetFrontEul), k);
      else
        root.setLocalPosition(eng::lerp(root.localPosition(), targetParentPos, eng::clamp01(k)));
      moveLocalTowards(bodyIk, targetBodyIkPos, k);
      if (!bodyObj || eng::angleBetween(bodyObj->transform().localRotation(), bodyTarget) == 0.f)
        acceleration = false;
    } else {
      const float k = dt * _reduceSpeed;
      lerpLocalRotation(bodyObj, eng::identityQuat(), k);
      lerpLocalRotation(mainBack, eng::identityQuat(), k);
      if (_frontMode)
        lerpLocalRotation(mainFront, eng::identityQuat(), dt * _increaseSpeed);
      else
        root.setLocalPosition(eng::lerp(root.localPosition(), startParentPos, eng::clamp01(k)));
      moveLocalTowards(bodyIk, startBodyIkPos, k);
      if (!bodyObj || eng::angleBetween(bodyObj->transform().localRotation(), eng::identityQuat()) == 0.f) {
        suspension = false;
        if (bodyObj) bodyObj->transform().setLocalEulerAngles(eng::Vec3(0.f));
        // Leave now: a tap before the next frame starts a fresh bounce, which
        // this one must not run alongside.
        break;
      }
    }
    co_await eng::nextFrame();
  }
}

// ---- Riding ----

void enemyView::ActivateRidePose() {
  if (myAnim) myAnim->setInteger("animInt", 1);
  if (rightFootIKObj && rightFootRidePoint && myIK && myIK->rightLeg.effector.positionWeight == 1.f) {
    eng::TweenManager& tw = engine().tweens();
    const eng::Transform& peg = rightFootRidePoint->transform();
    tw.localMove(*rightFootIKObj, localPlaceOf(*rightFootIKObj, peg), kFootTime);
    tw.localRotate(*rightFootIKObj, localTurnOf(*rightFootIKObj, peg), kFootTime);
  }
  if (!wheelRotate) {
    wheelRotate = true;
    startRoutine(WheelsRotate(false));
  }
  if (wheelSmokeParticle) wheelSmokeParticle->rateOverTime = 0.f;
}

// The spin per frame is the speed target in degrees: it reads as speed, not as an exact roll.
eng::Routine enemyView::WheelsRotate(bool _stopSpeed) {
  while (wheelRotate) {
    const eng::Quat spin = eng::angleAxis(targetSpeed, eng::axis::right);
    for (eng::GameObject* w : wheelsObj)
      if (w) w->transform().setLocalRotation(w->transform().localRotation() * spin);
    if (_stopSpeed && targetSpeed <= 0.f) {
      wheelRotate = false;
      break;
    }
    co_await eng::nextFrame();
  }
}

// ---- Lean in lane changes ----

void enemyView::TurnBike(bool _left, float _time, float _prog) { startRoutine(TurnRoutine(_left, _time, _prog)); }

eng::Routine enemyView::TurnRoutine(bool _left, float _time, float _prog) {
  inTurn = true;
  const float e = _left ? _prog : -_prog;
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    SetDeltaInputBikeRotation(eng::lerp(0.f, e, thereAndBack(timer, _time)));
    co_await eng::nextFrame();
  }
  SetDeltaInputBikeRotation(0.f);
  inTurn = false;
}

// The rival leans harder than the hero's steering pose: a fixed quick rate,
// less roll, and twice the steer and the rider's shift.
void enemyView::SetDeltaInputBikeRotation(float _prog) {
  if (!gs) return;
  const float l = eng::inverseLerp(-1.f, 1.f, _prog);
  const float yaw = eng::lerp(-gs->raceDeltaTouchBikeYEuler, gs->raceDeltaTouchBikeYEuler, l);
  const float rollTop = kRollShare * gs->raceDeltaTouchBikeZEuler;
  const float roll = eng::lerp(-rollTop, rollTop, l);
  const float steerTop = kSteerShare * gs->raceDeltaTouchSteerYEuler;
  const float steer = eng::lerp(-steerTop, steerTop, l);
  const float k = engine().time().deltaTime() * kLeanRate;
  lerpLocalRotation(meshParent, eng::fromEuler({0.f, -yaw, roll}), k);
  const eng::Quat bars = eng::fromEuler({kSteerPitch, steer, 0.f});
  lerpLocalRotation(steerWheelParent, bars, k);
  lerpLocalRotation(steerHandParent, bars, k);
  const float size = std::abs(_prog);
  const eng::Vec3 head = gs->raceDeltaTouchHeadOffset * kOffsetShare;
  moveLocalTowards(headIK, {startHeadIkPos.x + _prog * head.x, startHeadIkPos.y + size * head.y, startHeadIkPos.z},
                   k);
  const eng::Vec3 body = gs->raceDeltaTouchBodyOffset * kOffsetShare;
  moveLocalTowards(RiderBody(), {startAnimPos.x - _prog * body.x, startAnimPos.y + size * body.y, startAnimPos.z}, k);
}

// ---- Hit wobble ----

void enemyView::WagBike(float _time, float _angle) { startRoutine(WagRoutine(_time, _angle)); }

// The rear swings out and back first; the front follows 0.3 of the time later.
// Past its window each part rests at zero whatever the frame steps.
eng::Routine enemyView::WagRoutine(float _time, float _angle) {
  eng::Ref<eng::GameObject> back(mainBack);
  eng::Ref<eng::GameObject> front(mainFront);
  const eng::Quat backTurn = eng::fromEuler({0.f, _angle, -_angle});
  const eng::Quat frontTurn = eng::fromEuler({0.f, -_angle, 0.f});
  const float T = _time;
  float t = 0.f;
  while (t < T) {
    t += engine().time().deltaTime();
    const float rear = t < 0.35f * T ? eng::inverseLerp(0.f, 0.35f * T, t) : eng::inverseLerp(0.7f * T, 0.35f * T, t);
    const float fore = t < 0.65f * T ? eng::inverseLerp(0.3f * T, 0.65f * T, t) : eng::inverseLerp(T, 0.65f * T, t);
    if (back) back->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), backTurn, rear));
    // A front flying off in a crash is the physics' to turn.
    if (front && !crashed_)
      front->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), frontTurn, fore));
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
  SetKickWeights(_left, false);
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
  SetKickWeights(_left, true);
  if (eng::GameObject* weapon = _left ? leftWeaponParent : rightWeaponParent)
    engine().tweens().scale(*weapon, kWeaponFlat, kWeaponScaleTime);
  if (myAnim) myAnim->setInteger("animIntUp", 0);
}

// The kicking hand leaves the bar to the clip and the head stops following
// its target; both come back to the weights the rider was built with.
void enemyView::SetKickWeights(bool _left, bool _rest) {
  if (!myIK) return;
  eng::IKEffector& hand = _left ? myIK->leftArm.effector : myIK->rightArm.effector;
  const float handWeight = _rest ? restHandWeight_[_left ? 0 : 1] : 0.f;
  hand.positionWeight = handWeight;
  hand.rotationWeight = handWeight;
  myIK->head.positionWeight = _rest ? restHeadWeight_ : 0.f;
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

// The front flies off with a random spin and the rider is left behind, limp.
void enemyView::Crash() {
  if (crashed_) return;
  crashed_ = true;
  if (mainFront) {
    const eng::Vec3 p = mainFront->transform().localPosition();
    mainStartPos = {p.x, p.y};
    frontHome_ = mainFront->parent();
    flyingFront_ = mainFront;
    mainFront->setParent(nullptr, true);
    if (auto* body = mainFront->getComponent<eng::RigidBody>()) {
      body->setKinematic(false);
      body->addTorque(engine().random().insideUnitSphere() * kCrashTorque, eng::ForceMode::Impulse);
    } else {
      WarnOnce("mainFront has no rigid body, so it stays where it came off");
    }
  }
  if (eng::GameObject* rider = RiderRoot()) {
    const eng::Vec3 p = rider->transform().localPosition();
    animStartPos = {p.x, p.y};
    riderHome_ = rider->parent();
    limpRider_ = rider;
    rider->setParent(nullptr, true);
  }
  if (myIK) myIK->ragdoll = true;
}

// Whatever the race did meanwhile (the rival may have finished), the front and
// the rider go back exactly where they were.
void enemyView::DelayLooseRecover() {
  if (!crashed_) return;
  crashed_ = false;
  if (eng::GameObject* front = flyingFront_.get()) {
    if (auto* body = front->getComponent<eng::RigidBody>()) {
      body->setKinematic(true);
      body->setVelocity(eng::Vec3(0.f));
      body->setAngularVelocity(eng::Vec3(0.f));
    }
    placeHome(*front, frontHome_.get(), mainStartPos);
  }
  if (eng::GameObject* rider = limpRider_.get()) placeHome(*rider, riderHome_.get(), animStartPos);
  if (myIK) myIK->ragdoll = false;
  flyingFront_ = limpRider_ = frontHome_ = riderHome_ = eng::Ref<eng::GameObject>();
}

// A rival gone before its recovery takes its loose front and rider with it.
void enemyView::DropCrashParts() {
  if (!crashed_) return;
  crashed_ = false;
  for (eng::Ref<eng::GameObject>* part : {&flyingFront_, &limpRider_})
    if (eng::GameObject* obj = part->get()) engine().destroy(*obj);
}

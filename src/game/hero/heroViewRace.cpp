// The hero view in the race: the set-up for a race, the camera points through
// the race's phases (ready orbit, tap phase, start, nitro, won fight, finish),
// the steering pose, the wag of a lane change or a hit, the wheels on the road
// and the wind, smoke, trail and flame effects. The hero race system decides;
// this only animates. The chase camera follows camPoint and looks at
// lookPoint, so every camera effect moves those two points or their pivot.
#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/heroView.h"
#include "game/progress/characterSettingsSO.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/heroRaceSystem.h"

namespace {

// The ready orbit ends where the tap camera starts: -210 and 150 are one direction.
const eng::Vec3 kOrbitEnd(0.f, -210.f, 0.f);
const eng::Vec3 kTapPivot(0.f, 150.f, 0.f);
const eng::Vec3 kFinishOrbitStep(0.f, -150.f, 0.f);
const eng::Vec3 kSteerRest(-24.f, 0.f, 0.f);
constexpr float kOrbitTime = 6.f;
constexpr float kFinishOrbitTime = 2.f;
// How far the camera point travels towards (or away from) the look point.
constexpr float kCamTravel = 5.f;
constexpr float kFootTime = 0.2f;
constexpr float kRaceCamTime = 0.3f;
constexpr float kRaceLookTime = 1.f;
constexpr float kNitroCamTime = 1.f;
constexpr float kStartWind = 10.f;
constexpr float kPuffTime = 1.5f;
constexpr float kTapLean = 0.7f;
constexpr float kTapSmokeRate = 30.f;
constexpr float kWagTime = 0.5f;
constexpr float kWagMin = 5.f;
constexpr float kWagMax = 10.f;
constexpr float kWagFullShift = 10.f;
// Drags of at least half the screen leave trails and tyre smoke.
constexpr float kStreakDrag = 0.5f;
constexpr float kWheelRay = 10.f;
constexpr float kFrontPivotFollow = 3.f;
constexpr float kSteerFollow = 10.f;

const characterSettingsSO& leanOf(const characterSettingsSO* s) {
  static const characterSettingsSO none;
  return s ? *s : none;
}

eng::Vec3 directionOrZero(const eng::Vec3& v) {
  const float len = glm::length(v);
  return len > 0.f ? v / len : eng::Vec3(0.f);
}

void show(eng::GameObject* obj, bool shown) {
  if (obj) obj->setActive(shown);
}

void emit(eng::ParticleSystem* system, bool on) {
  if (system) system->emissionEnabled = on;
}

void lerpLocalRotation(eng::GameObject* obj, const eng::Vec3& euler, float t) {
  if (!obj) return;
  eng::Transform& tr = obj->transform();
  tr.setLocalRotation(eng::lerpRotation(tr.localRotation(), eng::fromEuler(euler), t));
}

void moveLocalTowards(eng::GameObject* obj, const eng::Vec3& to, float t) {
  if (!obj) return;
  eng::Transform& tr = obj->transform();
  tr.setLocalPosition(eng::lerp(tr.localPosition(), to, t));
}

// Where `target` is, in the space of `obj`'s parent. The hero rides on while
// a tween runs, so tweens aim at a place that moves along with it.
eng::Vec3 localPlaceOf(const eng::GameObject& obj, const eng::Transform& target) {
  const eng::Transform* parent = obj.transform().parent();
  return parent ? parent->inverseTransformPoint(target.position()) : target.position();
}

eng::Quat localTurnOf(const eng::GameObject& obj, const eng::Transform& target) {
  const eng::Transform* parent = obj.transform().parent();
  return parent ? glm::inverse(parent->rotation()) * target.rotation() : target.rotation();
}

void destroyIfAny(eng::Engine& e, eng::GameObject*& obj) {
  if (obj) e.destroy(*obj);
  obj = nullptr;
}

eng::GameObject* spawnWeapon(heroView& h, const std::string& prefab, eng::GameObject* container, const char* side) {
  if (!container) {
    h.engine().log().warning("heroView '" + h.gameObject().name() + "': no " + side +
                             " weapon container, so that hand kicks unarmed");
    return nullptr;
  }
  // An unknown template is reported by the engine; the hand then kicks unarmed.
  eng::GameObject* weapon = h.engine().instantiate(prefab, container);
  if (!weapon) return nullptr;
  eng::Transform& t = weapon->transform();
  t.setLocalPosition(eng::Vec3(0.f));
  t.setLocalEulerAngles(eng::Vec3(0.f));
  t.setLocalScale(eng::Vec3(1.f));
  return weapon;
}

void armForRace(heroView& h) {
  eng::Engine& e = h.engine();
  destroyIfAny(e, h.backWeaponObj);
  destroyIfAny(e, h.leftWeaponObj);
  destroyIfAny(e, h.rightWeaponObj);
  // The back weapon is gone: a later lobby refresh has to make it again.
  h.spawnedWeapon = -1;
  const std::string& prefab = h.gs->GetWeaponByLevel(h.pm->weaponLevel()).weaponPrefab;
  h.leftWeaponObj = spawnWeapon(h, prefab, h.bitaLeftContainer, "left");
  h.rightWeaponObj = spawnWeapon(h, prefab, h.bitaRightContainer, "right");
  // The weapons are in hand only while a kick lasts.
  show(h.bitaLeft, false);
  show(h.bitaRight, false);
}

void recordRaceRest(heroView& h) {
  if (h.bodyIk) h.startBodyIkPos = h.bodyIk->transform().localPosition();
  if (h.headIK) h.startHeadIkPos = h.headIK->transform().localPosition();
  h.startParentPos = h.transform().localPosition();
  if (h.myAnim) h.startAnimPos = h.myAnim->transform().localPosition();
}

}  // namespace

// ---- Set-up ----

void heroView::InitRace(heroRaceSystem* _heroRaceSystem, eng::Transform* _camTransform, playerManager* _playerManager,
                        gameplaySettingsSO* _gameplaySettings, hapticManager* _hapticManager) {
  if (!_playerManager || !_gameplaySettings) {
    engine().log().error("heroView '" + gameObject().name() +
                         "': InitRace needs the player manager and the gameplay settings; the bike stays as built");
    return;
  }
  if (!_heroRaceSystem)
    engine().log().warning("heroView '" + gameObject().name() +
                           "': InitRace without a hero race system; kicks, pickups and car hits reach nobody");
  myHeroRaceSystem = _heroRaceSystem;
  pm = _playerManager;
  gs = _gameplaySettings;
  hm = _hapticManager;
  SetCharacterValues();
  show(canvasObj, false);
  myIK = myAnim ? myAnim->gameObject().getComponent<eng::BipedIK>() : nullptr;
  maxSpeed = DetailsMaxSpeed();
  recordRaceRest(*this);
  armForRace(*this);
  if (!_camTransform)
    engine().log().warning("heroView '" + gameObject().name() + "': InitRace without a camera; none is placed");
  else if (camPoint)
    _camTransform->setPosition(camPoint->transform().position());
  ActivateTrails(false);
}

// ---- Camera points ----

void heroView::ActivateReadyAnimations() {
  if (pivotAnim) {
    pivotAnim->setEnabled(true);
    pivotAnim->setInteger("animInt", 1);
  }
  if (camPoint) camStartPoint = camPoint->transform().localPosition();
  if (!animPointsPivot) return;
  camRotateTween = engine()
                       .tweens()
                       .localRotate(*animPointsPivot, kOrbitEnd, kOrbitTime, eng::RotateMode::FastBeyond360)
                       .setEase(eng::Ease::Linear)
                       .onComplete([this] { FinReadyAnims(); });
}

void heroView::ActivateTapCam() {
  if (pivotAnim) pivotAnim->setEnabled(false);
  // Cut short, the orbit never completes, so the pivot's "animInt" stays as it was.
  camRotateTween.kill(false);
  if (animPointsPivot) animPointsPivot->transform().setLocalEulerAngles(kTapPivot);
  if (camPoint) camStartPoint = camPoint->transform().localPosition();
  const eng::Vec3 look = lookPoint ? lookPoint->transform().localPosition() : camStartPoint;
  camEndPoint = camStartPoint + kCamTravel * directionOrZero(look - camStartPoint);
  if (pm && gs) maxSpeed = DetailsMaxSpeed();
}

void heroView::UpdateTargetSpeed(float _speed) {
  if (camPoint)
    camPoint->transform().setLocalPosition(
        eng::lerp(camStartPoint, camEndPoint, eng::clamp01(eng::inverseLerp(0.f, maxSpeed, _speed))));
  tapTargetSpeed = _speed;
}

void heroView::UpdateCamPoint(float _prog) {
  if (nitroCamMove && camPoint)
    camPoint->transform().setLocalPosition(eng::lerp(camStartPoint, camEndPoint, eng::clamp01(_prog)));
  if (eng::GameObject* puff = GetParticleFromPool()) startRoutine(ObjActivateForTime(puff, kPuffTime));
}

void heroView::ActivateNitroCam(std::function<void()> _callback) {
  if (!camPoint) {
    engine().log().warning("heroView '" + gameObject().name() + "': no camPoint to pull back; the nitro view goes on");
    if (_callback) _callback();
    return;
  }
  camEndPoint = camPoint->transform().localPosition();
  const eng::Vec3 look = lookPoint ? lookPoint->transform().localPosition() : camEndPoint;
  camStartPoint = camEndPoint - kCamTravel * directionOrZero(look - camEndPoint);
  eng::TweenManager& tw = engine().tweens();
  eng::Tween& back = tw.localMove(*camPoint, camStartPoint, kNitroCamTime).setEase(eng::Ease::OutQuad);
  if (_callback) back.onComplete(std::move(_callback));
  tw.delayedCall(kNitroCamTime, [this] { DelNitroCam(); }, eng::TweenClock::Unscaled, aliveFlag());
}

void heroView::ActivateWinCam(float _amount, float _time) {
  if (!camPoint) return;
  camStartPoint = camPoint->transform().localPosition();
  const eng::Vec3 look = lookPoint ? lookPoint->transform().localPosition() : camEndPoint;
  camEndPoint = camEndPoint - _amount * directionOrZero(look - camEndPoint);
  eng::TweenManager& tw = engine().tweens();
  const float half = _time * 0.5f;
  tw.sequence()
      .append(tw.localMove(*camPoint, camEndPoint, half).setEase(eng::Ease::Linear))
      .append(tw.localMove(*camPoint, camStartPoint, half).setEase(eng::Ease::Linear));
}

// ---- Phases ----

void heroView::PreRaceTap() {
  if (eng::GameObject* puff = GetParticleFromPool()) startRoutine(ObjActivateForTime(puff, kPuffTime));
  CalculateTargets(kTapLean);
  acceleration = true;
  if (!suspension) {
    suspension = true;
    const characterSettingsSO& lean = leanOf(mySettings);
    // Standing at the start the bike must not roll: the front turns instead of the root moving.
    startRoutine(Acceleration(lean.lobbyTapIncreaseSpeed, lean.lobbyTapReduceSpeed, kTapLean, true));
  }
  SetEmission(wheelSmokeParticle, eng::lerp(0.f, kTapSmokeRate, eng::inverseLerp(0.f, maxSpeed, tapTargetSpeed)));
}

void heroView::ActivateRace() {
  eng::TweenManager& tw = engine().tweens();
  if (myAnim) myAnim->setInteger("animInt", 1);
  if (rightFootIKObj && rightFootRidePoint) {
    const eng::Transform& peg = rightFootRidePoint->transform();
    tw.localMove(*rightFootIKObj, localPlaceOf(*rightFootIKObj, peg), kFootTime).setEase(eng::Ease::Linear);
    tw.localRotate(*rightFootIKObj, localTurnOf(*rightFootIKObj, peg), kFootTime).setEase(eng::Ease::Linear);
  }
  footIsDown = true;
  wheelRotate = true;
  wheelCor = startRoutine(WheelsRotate(false));
  SetEmission(wheelSmokeParticle, 0.f);
  raceWindAmount = kStartWind;
  if (camPoint && racePoint) {
    // The foot's solver takes over once the camera has settled.
    tw.localMove(*camPoint, localPlaceOf(*camPoint, racePoint->transform()), kRaceCamTime)
        .setEase(eng::Ease::Linear)
        .onComplete([this] { DelRightFoot(); });
  }
  if (lookPoint && raceLookPoint)
    tw.localMove(*lookPoint, localPlaceOf(*lookPoint, raceLookPoint->transform()), kRaceLookTime)
        .setEase(eng::Ease::Linear);
  if (mainFront) mainFront->transform().setLocalEulerAngles(eng::Vec3(0.f));
  ActivateRaceWind(true);
  ActivateContantSmoke(true);
}

void heroView::ActivateFinish() {
  const bool straight = myHeroRaceSystem && myHeroRaceSystem->straightTrack;
  if (straight) {
    wheelRotate = false;
    if (windParticle) windParticle->gameObject().setActive(false);
    return;
  }
  wheelRotate = true;
  startRoutine(WheelsRotate(false));
  // On a looped track the camera keeps circling the hero until the race is left.
  if (animPointsPivot)
    engine()
        .tweens()
        .localRotate(*animPointsPivot, kFinishOrbitStep, kFinishOrbitTime, eng::RotateMode::Fast)
        .setEase(eng::Ease::Linear)
        .setLoops(-1, eng::LoopType::Incremental);
}

void heroView::FinReadyAnims() {
  if (pivotAnim) pivotAnim->setInteger("animInt", 0);
}

// ---- Effects ----

void heroView::ActivateRaceWind(bool _active) { SetEmission(windParticle, _active ? raceWindAmount : 0.f); }

void heroView::ActivateContantSmoke(bool _active) { emit(contantSmokeParticle, _active); }

void heroView::SetRaceWindAmount(float _amount) {
  raceWindAmount = _amount;
  SetEmission(windParticle, _amount);
}

void heroView::ActivateRaceSmoke(bool _active) { emit(raceSmokeParticle, _active); }

void heroView::RightFootIKActivation(bool _active) {
  if (myIK) myIK->rightLeg.effector.positionWeight = _active ? 1.f : 0.f;
}

// ---- Steering pose ----

void heroView::SetDeltaInputBikeRotation(float _prog) {
  if (!gs) return;
  const float l = eng::inverseLerp(-1.f, 1.f, _prog);
  const float f = gs->raceDeltaTouchFollowSpeed * engine().time().deltaTime();
  const float yaw = eng::lerp(-gs->raceDeltaTouchBikeYEuler, gs->raceDeltaTouchBikeYEuler, l);
  const float roll = eng::lerp(-gs->raceDeltaTouchBikeZEuler, gs->raceDeltaTouchBikeZEuler, l);
  const float steer = eng::lerp(-gs->raceDeltaTouchSteerYEuler, gs->raceDeltaTouchSteerYEuler, l);
  lerpLocalRotation(meshParent, {0.f, -yaw, roll}, f);
  const eng::Vec3 bars = kSteerRest + eng::Vec3(0.f, steer, 0.f);
  lerpLocalRotation(steerWheelParent, bars, f);
  lerpLocalRotation(steerHandParent, bars, f);
  // The head leans into the turn, the body shifts the other way; both rise with the drag.
  const float k = eng::clamp01(f);
  const float size = std::fabs(_prog);
  const eng::Vec3& head = gs->raceDeltaTouchHeadOffset;
  moveLocalTowards(headIK, {startHeadIkPos.x + head.x * _prog, startHeadIkPos.y + head.y * size, startHeadIkPos.z},
                   k);
  const eng::Vec3& body = gs->raceDeltaTouchBodyOffset;
  if (myAnim)
    moveLocalTowards(&myAnim->gameObject(),
                     {startAnimPos.x - body.x * _prog, startAnimPos.y + body.y * size, startAnimPos.z}, k);
  const bool streaks = _prog < -kStreakDrag || _prog >= kStreakDrag;
  ActivateTrails(streaks);
  ActivateRaceSmoke(streaks);
}

void heroView::SetSteelAndMeshRotation(eng::Vec3 _mesh, eng::Vec3 _steel) {
  const float k = engine().time().deltaTime() * kSteerFollow;
  lerpLocalRotation(meshParent, _mesh, k);
  lerpLocalRotation(steerWheelParent, _steel, k);
}

// ---- Wag and turn ----

void heroView::ActivateWagBike(bool _left, float _deltaShift) {
  const float a = eng::lerp(kWagMin, kWagMax, eng::inverseLerp(0.f, kWagFullShift, std::fabs(_deltaShift)));
  startRoutine(WagBike(kWagTime, _left ? -a : a));
}

eng::Routine heroView::WagBike(float _time, float _angle) {
  const float T = _time;
  const eng::Quat rearTurn = eng::fromEuler({0.f, _angle, -_angle});
  const eng::Quat frontTurn = eng::fromEuler({0.f, -_angle, 0.f});
  float t = 0.f;
  while (t < T) {
    t += engine().time().deltaTime();
    // The rear swings out and back first, the front follows 0.3 T later; past
    // its window each part rests at zero whatever the frame steps.
    const float rear = t < 0.35f * T ? eng::inverseLerp(0.f, 0.35f * T, t) : eng::inverseLerp(0.7f * T, 0.35f * T, t);
    const float front = t < 0.65f * T ? eng::inverseLerp(0.3f * T, 0.65f * T, t) : eng::inverseLerp(T, 0.65f * T, t);
    if (mainBack) mainBack->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), rearTurn, rear));
    if (mainFront) mainFront->transform().setLocalRotation(eng::lerpRotation(eng::identityQuat(), frontTurn, front));
    co_await eng::nextFrame();
  }
}

eng::Routine heroView::TurnBike(bool _left, float _time, float _prog) {
  const float end = _left ? _prog : -_prog;
  const float half = _time * 0.5f;
  float t = 0.f;
  while (t < _time) {
    t += engine().time().deltaTime();
    const float k = t <= half ? eng::inverseLerp(0.f, half, t) : eng::inverseLerp(_time, half, t);
    SetDeltaInputBikeRotation(end * k);
    co_await eng::nextFrame();
  }
  SetDeltaInputBikeRotation(0.f);
}

// ---- Road contact ----

void heroView::CorrectWheelsToRoad() {
  if (!gs) return;
  const auto mask = static_cast<uint32_t>(gs->roadLayerMask);
  for (const WheelPivots& w : wheelsPivots) {
    if (!w.wheelPivot || !w.wheelRayPoint) continue;
    const eng::Transform& from = w.wheelRayPoint->transform();
    eng::RaycastHit hit;
    // No road under the wheel (a gap, the track's edge): it keeps its last place.
    if (engine().physics().raycast(from.position(), -from.up(), kWheelRay, mask, &hit))
      w.wheelPivot->transform().setPosition(hit.point);
  }
  if (!frontPivot || wheelsObj.empty() || !wheelsObj.front()) return;
  eng::Transform& pivot = frontPivot->transform();
  const float k = eng::clamp01(engine().time().deltaTime() * kFrontPivotFollow);
  pivot.setPosition(eng::lerp(pivot.position(), wheelsObj.front()->transform().position(), k));
}

// The hero view's lobby ride: leans that grow with the target speed, the tap
// reaction (exhaust puff, body lean, throttle twist, nitro flame), the wheels,
// the foot on the peg, wind and smoke, the camera point, the rear tilt and the
// braking wobble when the nitro is empty. The race reuses the lean targets,
// the body lean and the wheel spin.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/heroView.h"
#include "game/progress/characterSettingsSO.h"
#include "game/progress/gameplaySettingsSO.h"

namespace {

constexpr float kPuffTime = 1.5f;
constexpr float kFootTime = 0.2f;
constexpr float kWindRate = 15.f;
constexpr float kSmokeRate = 30.f;
constexpr float kCamSlide = 6.f;
const eng::Vec3 kCamAim(0.f, 2.f, 0.f);
// Above this share of the cap the bike holds its lean between taps.
constexpr float kHoldLeanProg = 0.8f;
constexpr float kRayLift = 0.3f;
constexpr float kRayLength = 10.f;
constexpr float kWheelHang = 0.1f;
constexpr float kFlameLength = 0.5f;
constexpr float kFlameFull = 0.45f;
constexpr float kFlameGone = 0.0002f;
constexpr float kFlameRate = 4.f;
constexpr float kTwistDone = 5.f;
constexpr float kBrakeFollow = 10.f;
constexpr float kRideFollow = 6.f;

// A bike without lean settings rides upright rather than not at all.
const characterSettingsSO& leanOf(const characterSettingsSO* s) {
  static const characterSettingsSO none;
  return s ? *s : none;
}

void lerpLocalRotation(eng::GameObject* obj, const eng::Quat& to, float t) {
  if (!obj) return;
  eng::Transform& tr = obj->transform();
  tr.setLocalRotation(eng::lerpRotation(tr.localRotation(), to, t));
}

}  // namespace

// ---- Lean targets ----

void heroView::CalculateTargets(float _prog) {
  const characterSettingsSO& lean = leanOf(mySettings);
  const float q = eng::clamp01(_prog);
  if (++calcCount > 2) {
    calcCount = 0;
    rotDirection = !rotDirection;
  }
  targetBodyEul = lean.lobbyBikeBodyTapRotation * q;
  targetBackWheelEul = eng::Vec3(-6.f, 0.f, 0.f) * eng::inverseLerp(0.8f, 1.f, _prog);
  targetParentPos = startParentPos + lean.lobbyBikeParentTapOffset * q;
  targetBodyIkPos = startBodyIkPos + lean.lobbyCharacterIKTapOffset;
  // The throttle twist is full at low speed and fades out towards the top.
  const float h = eng::inverseLerp(lean.lobbyTapHandReduceProportion, 1.f, _prog);
  targetHandPivotEul = eng::lerp(startHandPivotEul + eng::Vec3(lean.lobbyTapHandRotation, 0.f, 0.f), startHandPivotEul, h);
  if (_prog > kHoldLeanProg) {
    neutralBodyEul = lean.lobbyBikeBodyTapRotation;
    neutralParentPos = startParentPos + lean.lobbyBikeParentTapOffset;
    neutralBackWeelEul = eng::Vec3(-5.f, 0.f, 0.f);
  } else {
    neutralBodyEul = eng::Vec3(0.f);
    neutralParentPos = startParentPos;
    neutralBackWeelEul = eng::Vec3(0.f);
  }
  neuntralBodyIkPos = startBodyIkPos;
  // A small front wobble of 0, 2 or 4 degrees that changes side every three calls.
  const float wobble = 2.f * static_cast<float>(calcCount);
  targetFrontEul = eng::Vec3(0.f, rotDirection ? wobble : -wobble, 0.f);
}

// ---- Per-frame lobby operations ----

void heroView::SetTargetSpeed(float _speed) {
  targetSpeed = _speed;
  CalculateTargets(eng::inverseLerp(0.f, maxSpeed, _speed));
  if (rayFrontSuspension) SetFrontSuspensionFromRaycast();
}

void heroView::SetFrontSuspensionFromRaycast() {
  if (!frontWheelSuspension || !frontWheelStartPoint || !gs) return;
  eng::Transform& wheel = frontWheelSuspension->transform();
  const eng::Vec3 origin = wheel.position() + wheel.up() * kRayLift;
  eng::RaycastHit hit;
  if (!engine().physics().raycast(origin, -wheel.up(), kRayLength, static_cast<uint32_t>(gs->roadLayerMask), &hit))
    return;
  const eng::Transform& mount = frontWheelStartPoint->transform();
  const eng::Vec3 mountPos = mount.position();
  if (startRaySuspensionPOs.y <= mountPos.y) {
    // The front is lifted: the wheel hangs just under its mount.
    const bool reaches = glm::length(mountPos - hit.point) <= kWheelHang;
    wheel.setPosition(reaches ? hit.point : mountPos - mount.up() * kWheelHang);
  } else {
    wheel.setPosition(hit.point);
  }
}

void heroView::SetEmission(eng::ParticleSystem* _system, float _rate) {
  if (_system) _system->rateOverTime = _rate;
}

void heroView::SetMoveSpeed(float _speed) {
  eng::TweenManager& tw = engine().tweens();
  if (_speed <= 0.f) {
    if (myAnim) myAnim->setInteger("animInt", 0);
    wheelRotate = false;
    if (footIsDown && rightFootIKObj) {
      // Standing still: the right foot goes down to the road.
      footIsDown = false;
      tw.localMove(*rightFootIKObj, startRightFootIkPoint, kFootTime);
      tw.localRotate(*rightFootIKObj, startRightFootIkEuler, kFootTime);
    }
  } else {
    if (!wheelRotate) {
      wheelRotate = true;
      wheelCor = startRoutine(WheelsRotate(true));
    }
    if (myAnim) myAnim->setInteger("animInt", 1);
    if (!footIsDown && rightFootIKObj && rightFootRidePoint) {
      const eng::Transform& peg = rightFootRidePoint->transform();
      tw.move(*rightFootIKObj, peg.position(), kFootTime);
      tw.rotate(*rightFootIKObj, peg.eulerAngles(), kFootTime);
      footIsDown = true;
    }
  }
  SetEmission(windParticle, eng::lerp(0.f, kWindRate, eng::inverseLerp(0.f, maxSpeed, _speed)));
  // Only bikes stronger than the first one smoke their tyre, and only past its top speed.
  const float start = gs ? gs->startMaxSpeed : 0.f;
  SetEmission(wheelSmokeParticle,
              maxSpeed > start ? eng::lerp(0.f, kSmokeRate, eng::inverseLerp(start, maxSpeed, _speed)) : 0.f);
}

void heroView::CalulateCamPoint(float _prog) {
  if (!camPoint) return;
  const eng::Vec3 to = kCamAim - camStartPoint;
  const float len = glm::length(to);
  const eng::Vec3 dir = len > 0.f ? to / len : eng::Vec3(0.f);
  camPoint->transform().setLocalPosition(camStartPoint + dir * eng::lerp(0.f, kCamSlide, _prog));
}

float heroView::TopSpeedCap() const {
  if (!gs || gs->myEngineLevels.empty() || gs->myWheelsLevels.empty()) return 0.f;
  return gs->myEngineLevels.back().mySpeed.maxSpeed + gs->myWheelsLevels.back().mySpeed.maxSpeed;
}

void heroView::SetBackWheelRotation(bool _noNitro) {
  noNitro = _noNitro;
  float tilt = gs ? eng::lerp(gs->lobbyWheelAngleMin, gs->lobbyWheelAngleMax,
                              eng::inverseLerp(0.f, TopSpeedCap(), maxSpeed))
                  : 0.f;
  auto* brakeClip = bodyObj ? bodyObj->getComponent<eng::ClipPlayer>() : nullptr;
  float follow = kRideFollow;
  if (_noNitro) {
    if (!breaking) {
      breaking = true;
      if (brakeClip) {
        brakeClip->setEnabled(true);
        brakeClip->play("brake");
      }
      if (suspension) suspension = acceleration = false;
    }
    tilt = 0.f;
    follow = kBrakeFollow;
  } else if (breaking) {
    breaking = breakingBack = false;
    if (brakeClip) brakeClip->setEnabled(false);
  }
  if (!mainBack) return;
  // The rear lifts only in the upper half of the speed range.
  const float r = eng::inverseLerp(0.5f * maxSpeed, maxSpeed, targetSpeed);
  lerpLocalRotation(mainBack, eng::fromEuler({-tilt * r, 0.f, 0.f}), engine().time().deltaTime() * follow);
}

// ---- Tap reaction ----

void heroView::MakeTap() {
  if (eng::GameObject* puff = GetParticleFromPool()) startRoutine(ObjActivateForTime(puff, kPuffTime));
  // An empty nitro gives only the puff.
  if (noNitro) return;
  const characterSettingsSO& lean = leanOf(mySettings);
  const float prog = eng::inverseLerp(0.f, maxSpeed, targetSpeed);
  if (suspension) {
    CalculateTargets(prog);
    acceleration = true;
  } else {
    suspension = acceleration = true;
    CalculateTargets(prog);
    startRoutine(Acceleration(lean.lobbyTapIncreaseSpeed, lean.lobbyTapReduceSpeed, prog, false));
  }
  handAcceleration = true;
  if (!handSuspension) {
    handSuspension = true;
    startRoutine(HandAcceleration());
  }
  lobbyNitroForward = true;
  if (!lobbyNitroActive) {
    lobbyNitroActive = true;
    startRoutine(LobbyNitroAction());
  }
}

// ---- Routines ----

eng::Routine heroView::Acceleration(float _increaseSpeed, float _reduceSpeed, float, bool _blockPosition) {
  while (suspension) {
    const float dt = engine().time().deltaTime();
    eng::Transform& root = transform();
    if (acceleration) {
      const float k = dt * _increaseSpeed;
      lerpLocalRotation(bodyObj, eng::fromEuler(targetBodyEul), k);
      if (_blockPosition)
        lerpLocalRotation(mainFront, eng::fromEuler(targetFrontEul), k);
      else
        root.setLocalPosition(eng::lerp(root.localPosition(), targetParentPos, k));
      if (bodyIk) {
        eng::Transform& ik = bodyIk->transform();
        ik.setLocalPosition(eng::lerp(ik.localPosition(), targetBodyIkPos, k));
        if (glm::length(ik.localPosition() - targetBodyIkPos) < 0.01f) acceleration = false;
      } else {
        acceleration = false;
      }
    } else {
      const float k = dt * _reduceSpeed;
      lerpLocalRotation(bodyObj, eng::fromEuler(neutralBodyEul), k);
      if (_blockPosition)
        lerpLocalRotation(mainFront, eng::identityQuat(), dt * _increaseSpeed);
      else
        root.setLocalPosition(eng::lerp(root.localPosition(), neutralParentPos, k));
      if (bodyIk) {
        eng::Transform& ik = bodyIk->transform();
        ik.setLocalPosition(eng::lerp(ik.localPosition(), neuntralBodyIkPos, k));
      }
      if (!bodyObj || eng::angleBetween(bodyObj->transform().localRotation(), eng::identityQuat()) == 0.f) {
        suspension = false;
        if (bodyObj) bodyObj->transform().setLocalEulerAngles(eng::Vec3(0.f));
        // Leave now: a tap before the next frame raises the flag again and
        // starts a fresh lean, which this one must not run alongside.
        break;
      }
    }
    co_await eng::nextFrame();
  }
}

eng::Routine heroView::HandAcceleration() {
  const float speed = leanOf(mySettings).lobbyTapHandSpeed;
  while (handSuspension) {
    if (!rightHandPivot) {
      handSuspension = false;
      break;
    }
    const float k = engine().time().deltaTime() * speed;
    const eng::Quat twist = eng::fromEuler(handAcceleration ? targetHandPivotEul : startHandPivotEul);
    lerpLocalRotation(rightHandPivot, twist, k);
    const float left = eng::angleBetween(rightHandPivot->transform().localRotation(), twist);
    if (handAcceleration && left <= kTwistDone) {
      handAcceleration = false;
    } else if (!handAcceleration && left == 0.f) {
      handSuspension = false;
      break;  // as the lean: a tap next frame starts its own twist
    }
    co_await eng::nextFrame();
  }
}

eng::Routine heroView::LobbyNitroAction() {
  while (lobbyNitroActive) {
    if (!lobbyNitro) {
      lobbyNitroActive = false;
      break;
    }
    const float k = engine().time().deltaTime() * kFlameRate;
    float& life = lobbyNitro->startLifetime;
    if (lobbyNitroForward) {
      life = eng::lerp(life, kFlameLength, k);
      if (life > kFlameFull) lobbyNitroForward = false;
    } else {
      life = eng::lerp(life, 0.f, k);
      if (life < kFlameGone) {
        life = 0.f;
        lobbyNitroActive = false;
        break;  // as the lean: a tap next frame starts its own flame
      }
    }
    co_await eng::nextFrame();
  }
}

eng::Routine heroView::WheelsRotate(bool _stopSpeed) {
  while (wheelRotate) {
    // Degrees per frame: the spin reads as speed, not as an exact roll.
    const float step = _stopSpeed ? targetSpeed : 30.f;
    for (eng::GameObject* wheel : wheelsObj)
      if (wheel) wheel->transform().rotate({step, 0.f, 0.f});
    if (_stopSpeed && targetSpeed <= 0.f) {
      // Leave now: the road still rolling starts a new spin next frame, and
      // this one would otherwise spin the wheels a second time.
      wheelRotate = false;
      break;
    }
    co_await eng::nextFrame();
  }
}

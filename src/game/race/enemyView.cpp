/*
 * Drives a rival's race as a small state machine over two track coordinates, distance along the
 * spline and shift across it. InitRace and SetEnemySettings prepare it, StartRace sets it running,
 * and each frame RaceStep lets the current state change the coordinates before PlaceOnTrack eases
 * the body towards them. Contacts, pushes and head-on hits come in through trigger events and run
 * as routines that write the same shift or distance over several frames. Fights are opened and
 * closed through ActivateBattle, and a lost one ends in two steps, LooseBattle at once and
 * DelayLoose shortly after.
 */
#include "game/race/enemyView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/spline/Spline.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/levelSettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/carView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"

namespace {

constexpr float kTapSpeedStep = 7.f;
constexpr float kLaneCheckTime = 3.f;
constexpr float kLaneFollowRate = 2.f;
constexpr float kRunAcceleration = 4.f;
constexpr float kNoNitroAcceleration = 1.f;
constexpr float kBattleAcceleration = 25.f;
constexpr float kBattleAccelerationTop = 50.f;
constexpr float kBattleAccelerationGrowth = 5.f;
constexpr float kBattleGapCloseRate = 0.5f;
constexpr float kBattleSideGap = 3.f;
constexpr float kBattleSideRate = 0.4f;
constexpr float kFinishBrakeRate = 2.f;
constexpr float kPlaceFollowRate = 6.f;
constexpr float kRandomLaneStep = 5.f;
constexpr float kCarLookAhead = 50.f;
constexpr float kCarSideGap = 3.f;
constexpr float kCarDodge = 3.f;
constexpr float kPushSize = 2.f;
constexpr float kPushTime = 0.2f;
constexpr float kPushLeanTime = 0.4f;
constexpr float kPushLeanStrength = 0.3f;
constexpr float kDodgeLeanStrength = 0.3f;
constexpr float kHitWagTime = 0.3f;
constexpr float kHitWagAngle = 7.f;
constexpr float kHitParticleTime = 1.f;
constexpr float kBaseFixedStep = 0.02f;

float signOf(float v) { return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f); }

}  // namespace

void enemyView::update() { RaceStep(engine().time().deltaTime()); }

// ---- Set-up from the enemy race system ----

void enemyView::InitRace(playerManager* _pm, gameplaySettingsSO* _gs, eng::Spline* _spline, raceSystem* _raceSystem,
                         float _distance) {
  pm = _pm;
  gs = _gs;
  mySpline = _spline;
  myRaceSystem = _raceSystem;
  heroSystem = _raceSystem ? _raceSystem->GerHeroSystem() : nullptr;
  trackSystem = _raceSystem ? _raceSystem->GetTrackSystem() : nullptr;
  inTap = false;
  inRace = false;
  myRunState = RunState::startRun;
  if (!myIK && myAnim) myIK = myAnim->gameObject().getComponent<eng::BipedIK>();
  ActivateTrails(false);
  PrepareLook();
  distance = _distance;
}

// The record's brake speed goes to minBreakSpeed, the base value; StartRace works out the
// breakTargetSpeed really used from it and the engine levels.
void enemyView::SetEnemySettings(const enemyContainer& _record) {
  name = _record.name;
  maxTargetSpeed = _record.maxTargetSpeed;
  minBreakSpeed = _record.breakTargetSpeed;
  engineLevel = _record.engineLevel;
  nitroLevel = _record.nitroLevel;
  helmetLevel = _record.helmetLevel;
  weaponLevel = _record.weaponLevel;
  startHealth = _record.startHealth;
  speedBreakDelay = _record.speedBreakDelay;
  speedBreakMin = _record.speedBreakMin;
  attackDelayModificator = _record.attackDelayModificator;
  attackDamageModificator = _record.attackDamageModificator;
  attackStartDelay = _record.attackStartDelay;
  attackDelayRandom = _record.attackDelayRandom;
  hitShiftAmount = _record.hitShiftAmount;
  hitDistanceAmount = _record.hitDistanceAmount;
  nitroReduceModificator = _record.nitroReduceModificator;
  ColorEnemy(_record.myColor);
  ArmRider();
}

void enemyView::PreRaceTap(float /*_prog*/) {
  ++tapCount;
  tapTargetSpeed += kTapSpeedStep;
  TapAnimation();
}

// A repeated call during the race is ignored, so it cannot refill health and nitro.
void enemyView::StartRace(float /*_heroSpeed*/) {
  if (inRace) return;
  inTap = false;
  inRace = true;
  curHealth = FullHealth();
  ActivateRidePose();
  speedLevelDif = engineLevel - (pm ? pm->engineLevel() : 0);
  breakTargetSpeed = minBreakSpeed;
  // Only a rival with a weaker engine than the player's brakes harder, and speedBreakMin caps the
  // cut. Three levels behind at 0.1 a level is a drop of 0.3; with a cap of 0.2 the rival brakes
  // to 80% of minBreakSpeed.
  if (speedLevelDif < 0) {
    const float drop = (gs ? gs->raceEnemyBreakMultDifference : 0.f) * static_cast<float>(-speedLevelDif);
    breakTargetSpeed = minBreakSpeed * (1.f - std::min(speedBreakMin, drop));
  }
  targetSpeed = maxSpeed = maxTargetSpeed;
  // Without a race controller there is no finish line to reach.
  finishDistance = myRaceSystem ? myRaceSystem->GetFinishDistance() : std::numeric_limits<float>::max();
  accelerationSpeed = kRunAcceleration;
  curNitro = gs ? gs->GetNitroByLevel(nitroLevel).nitroAmount : 0.f;
  myRunState = RunState::run;
}

float enemyView::TrackWidth() const {
  if (myRaceSystem && myRaceSystem->trackWidth > 0.f) return myRaceSystem->trackWidth;
  return raceSystem::kDefaultTrackWidth;
}

float enemyView::FullHealth() const { return startHealth + (gs ? gs->GetHelmetByLevel(helmetLevel).health : 0.f); }

// Without a hero system the rival's own place stands in, so every gap to the hero comes out as 0.
float enemyView::HeroDistance() const { return heroSystem ? heroSystem->distance : distance; }

float enemyView::HeroShift() const { return heroSystem ? heroSystem->shift : shift; }

// ---- Every frame ----

void enemyView::RaceStep(float _dt) {
  // Taps are counted outside the race states, since they come before inRace is set.
  if (inTap) TapStep(_dt);
  if (!inRace) return;
  switch (myRunState) {
    case RunState::startRun:
      return;
    case RunState::run:
      RunStep(_dt);
      break;
    case RunState::attack:
      AttackStep(_dt);
      break;
    case RunState::finish:
      FinishStep(_dt);
      break;
  }
  // Placed after the state's step, so the body follows this frame's distance and shift. A state
  // change made in that step takes effect on the next frame.
  PlaceOnTrack(_dt, false);
}

void enemyView::TapStep(float _dt) {
  tapTimer += _dt;
  if (tapTimer <= randomTapTime) return;
  PreRaceTap(0.f);
  tapTimer = 0.f;
}

void enemyView::RunStep(float _dt) {
  // During a head-on punch PunchBack owns distance; driving on here would fight with it.
  if (!punchHit) {
    curSpeed = eng::lerp(curSpeed, targetSpeed, _dt * accelerationSpeed);
    distance += _dt * curSpeed;
  }
  if (shift != targetShift) shift = eng::lerp(shift, targetShift, _dt * kLaneFollowRate);
  NitroStep(_dt);
  // A car close ahead holds the random lane check back, and its timer too, so a random step cannot
  // steer the rival into the car it is avoiding.
  if (!CheckToAvoidCar()) {
    shiftCheckTimer += _dt;
    if (shiftCheckTimer > kLaneCheckTime) {
      shiftCheckTimer = 0.f;
      CheckForShift();
    }
  }
  // The brake drop happens once: inBreak stays set, and NitroRestored reads it to return to the
  // lowered speed instead of the full one.
  if (!inBreak) {
    breakTimer += _dt;
    if (breakTimer > speedBreakDelay) {
      inBreak = true;
      breakTimer = 0.f;
      targetSpeed = breakTargetSpeed;
    }
  }
  if (distance >= finishDistance) myRunState = RunState::finish;
}

// Nitro works in two phases. It drains until empty, then noNitro stays set until the whole amount
// is back, so the rival does not flicker between fast and slow around zero.
void enemyView::NitroStep(float _dt) {
  if (!gs) return;
  const nitroLevelContainer& nitro = gs->GetNitroByLevel(nitroLevel);
  if (noNitro) {
    if (curNitro < nitro.nitroAmount)
      curNitro += _dt * nitro.nitroRaceEnemyIncrease;
    else
      NitroRestored();
    return;
  }
  if (curNitro > 0.f)
    curNitro -= _dt * nitro.nitroRaceReduceSpeed * nitroReduceModificator;
  else
    NoMoreNitro();
}

void enemyView::AttackStep(float _dt) {
  // distanceShift starts as the gap at the moment the fight began and shrinks towards 0, which
  // draws the rival level with the hero gradually.
  if (distanceShift != 0.f) distanceShift = eng::lerp(distanceShift, 0.f, _dt * kBattleGapCloseRate);
  // The pull grows from 25 by 5 a second, reaching its top of 50 after about 5 seconds.
  if (accelerationSpeed < kBattleAccelerationTop) accelerationSpeed += _dt * kBattleAccelerationGrowth;
  const float heroDistance = HeroDistance();
  distance = eng::lerp(distance, heroDistance - distanceShift, _dt * accelerationSpeed);
  const float side = HeroShift() - shift;
  const float e = signOf(side);
  if (std::abs(side) > kBattleSideGap)
    shift = eng::lerp(shift, HeroShift() + e * kBattleSideGap, _dt * kBattleSideRate);
  // The kick timer counts only within reach and between kicks; out of reach it pauses and keeps
  // its value.
  if (!inHandShot && std::abs(heroDistance - distance) < hitDistanceAmount) {
    handTimer += _dt;
    if (handTimer > handDelay) {
      CalculateAttackDelay(false);
      handTimer = 0.f;
      // A negative e means the hero has the smaller shift, on the left; a tie goes to the right.
      if (e < 0.f)
        MakeLeftHandKick();
      else
        MakeRightHandKick();
    }
  }
  if (distance >= finishDistance) {
    // The fight is closed before the state is set, because ActivateBattle turns attack into run
    // and would otherwise hide the finish.
    ActivateBattle(false);
    myRunState = RunState::finish;
  }
}

// The rival rolls on past the line with the speed it had, and slows to a stop only on a straight
// spline.
void enemyView::FinishStep(float _dt) {
  distance += _dt * curSpeed;
  if (myRaceSystem && myRaceSystem->useStraightSpline) curSpeed = eng::lerp(curSpeed, 0.f, _dt * kFinishBrakeRate);
}

void enemyView::PlaceOnTrack(float _dt, bool _snap) {
  if (!mySpline) return;
  const eng::SplineSample s = mySpline->sample(distance);
  eng::Transform& t = transform();
  // The rotation is set first because t.right() below must point across the road at the new
  // sample.
  t.setRotation(s.rotation);
  const eng::Vec3 target = s.position + s.up * 0.5f + t.right() * shift;
  // The position is eased, so the body trails its track distance a little. The clamp keeps a long
  // frame from overshooting the target; _snap skips the easing.
  t.setPosition(_snap ? target : eng::lerp(t.position(), target, eng::clamp01(_dt * kPlaceFollowRate)));
}

// ---- Nitro ----

void enemyView::NoMoreNitro() {
  noNitro = true;
  targetSpeed = maxSpeed * (gs ? gs->noNitroSpeedMultyplier : 1.f);
  ActivateBattle(false);
  // Must follow ActivateBattle(false), which resets the acceleration to the normal run value.
  accelerationSpeed = kNoNitroAcceleration;
}

// Full nitro also brings full health back, so the rival is ready for another fight.
void enemyView::NitroRestored() {
  noNitro = false;
  targetSpeed = inBreak ? breakTargetSpeed : maxSpeed;
  accelerationSpeed = kRunAcceleration;
  curHealth = FullHealth();
}

// ---- Lanes ----

void enemyView::CheckForShift() { ShiftLane(engine().random().range(-kRandomLaneStep, kRandomLaneStep)); }

void enemyView::ShiftLane(float _step) {
  const float w = TrackWidth();
  targetShift = std::clamp(targetShift + _step, -w, w);
  // The lean grows with the step, from 0.1 for none to 0.5 for a full step of 5; a step of 2.5
  // gives 0.3.
  TurnBike(_step < 0.f, 1.f, eng::lerp(0.1f, 0.5f, eng::inverseLerp(0.f, kRandomLaneStep, std::abs(_step))));
}

// Returns true whenever the active car is less than 50 ahead, even if no dodge is needed, which is
// what holds back the random lane check in RunStep. A new dodge is chosen only when the sideways
// gap is under 3 and no turn is running; otherwise targetShift would move by another 3 on every
// frame.
bool enemyView::CheckToAvoidCar() {
  const carView* car = trackSystem ? trackSystem->activeCar : nullptr;
  if (!car) return false;
  const float gap = car->distance - distance;
  if (!(gap > 0.f && gap < kCarLookAhead)) return false;
  if (std::abs(car->shift - shift) >= kCarSideGap || inTurn) return true;
  // The dodge goes away from the car: with the car at 2 and the rival at 1, the target moves 3 to
  // the left.
  const bool left = car->shift >= shift;
  const float w = TrackWidth();
  targetShift = std::clamp(targetShift + (left ? -kCarDodge : kCarDodge), -w, w);
  TurnBike(left, 1.f, kDodgeLeanStrength);
  return true;
}

// ---- Pushes and traffic ----

void enemyView::GetInPush(bool _loose, float _pushShift) {
  inPush = true;
  startRoutine(PushShift(_pushShift, kPushTime));
  TurnBike(_pushShift - shift > 0.f, kPushLeanTime, kPushLeanStrength);
  // The loser of a push is left without nitro, and the next NitroStep then slows it down.
  if (_loose) curNitro = 0.f;
}

eng::Routine enemyView::PushShift(float _pushShift, float _time) {
  const float from = shift;
  // Moves 2 away from the other side: at shift 1, pushed from 3, the rival ends at -1. targetShift
  // is untouched, so RunStep afterwards eases it back to its lane.
  const float to = _pushShift > shift ? shift - kPushSize : shift + kPushSize;
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    shift = eng::lerp(from, to, eng::inverseLerp(0.f, _time, timer));
    co_await eng::nextFrame();
  }
  inPush = false;
}

void enemyView::onTriggerEnter(eng::Collider& _other) {
  const int layer = _other.layer();
  if (layer == kRiderLayer) {
    enemyView* other = _other.gameObject().getComponentInParent<enemyView>();
    if (other && other != this) HitByRival(*other);
  } else if (layer == kCarLayer) {
    if (carView* car = _other.gameObject().getComponentInParent<carView>()) HitByCar(*car);
  }
}

void enemyView::HitByRival(enemyView& _other) {
  // Both rivals may get a trigger event for one contact. The first to handle it sets inPush on
  // both, so the second event does nothing. The one handling it keeps its nitro and the other
  // loses it.
  if (inPush) return;
  _other.GetInPush(true, shift);
  GetInPush(false, _other.shift);
}

void enemyView::HitByCar(carView& _car) {
  // Any car contact during a fight ends it as a loss at once, without the crash or the win that
  // LooseBattle gives.
  if (myRunState == RunState::attack) {
    DelayLoose();
    return;
  }
  // Judged on where the bodies are, not on track distance. A car ahead means the rival ran into
  // it: an oncoming one throws it back along the track, one going the same way pushes it aside and
  // costs its nitro. A car behind only pushes it aside.
  if (_car.LeadOver(transform()) >= 0.f) {
    const bool oncoming = _car.backMove;
    _car.HitBack();
    if (!oncoming)
      GetInPush(true, _car.shift);
    else if (trackSystem)
      HeadCarHit(trackSystem->heroHeadOnPunchDistance, trackSystem->heroHeadOnPunchTime);
    else
      HeadCarHit(_car.GetHeroHeadOnDistance(), _car.GetHeroHeadOnTime());
    return;
  }
  _car.HitFront();
  GetInPush(false, _car.shift);
}

void enemyView::HeadCarHit(float _distance, float _time) {
  noNitro = true;
  // Leaves the fight first, since AttackStep would keep pulling distance to the hero while
  // PunchBack moves it back.
  ActivateBattle(false);
  startRoutine(PunchBack(_distance, _time));
}

eng::Routine enemyView::PunchBack(float _distance, float _time) {
  punchHit = true;
  const float from = distance;
  const float to = distance - _distance;
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    distance = eng::lerp(from, to, eng::inverseLerp(0.f, _time, timer));
    co_await eng::nextFrame();
  }
  punchHit = false;
}

// ---- Fights ----

void enemyView::ActivateBattle(bool _active) {
  ShowHealth(_active);
  if (!_active) {
    accelerationSpeed = kRunAcceleration;
    // Only a fight hands back to the run: a finished rival stays finished and
    // one not yet started does not start moving.
    if (myRunState == RunState::attack) myRunState = RunState::run;
    return;
  }
  accelerationSpeed = kBattleAcceleration;
  myRunState = RunState::attack;
  // Starting from the present gap makes the first target the rival's own place, so it does not
  // jump when the fight opens.
  distanceShift = HeroDistance() - distance;
  HealthUpdate();
  handTimer = 0.f;
  CalculateAttackDelay(true);
  // A negative start delay may bring the sum below 0; the first kick is then due as soon as the
  // hero is in reach.
  handDelay = std::max(handDelay, 0.f);
}

void enemyView::CalculateAttackDelay(bool _start) {
  const float hitDelay = gs ? gs->GetWeaponByLevel(weaponLevel).hitDelay : 0.f;
  // A hit delay of 1 with a modificator of 1.5 and a start delay of 0.5 gives 2 for the first kick
  // and 1.5 for later ones, before the random part.
  handDelay = hitDelay * attackDelayModificator + (_start ? attackStartDelay : 0.f);
  if (attackDelayRandom != 0.f) handDelay += engine().random().range(0.f, attackDelayRandom);
}

void enemyView::AnimationShotEvent() {
  if (inHandShot) {
    if (kickLanded_) return;
    kickLanded_ = true;
  }
  if (!heroSystem) return;
  const float damage = gs ? gs->GetWeaponByLevel(weaponLevel).damage : 0.f;
  // The kick's own place goes along with the damage.
  heroSystem->GetHit(damage * attackDamageModificator, shift, distance);
}

void enemyView::GetHit(float _amount, float _shift, float _dist) {
  if (beaten_) return;
  // A blow counts only if it comes from within both limits, across the road and along it.
  if (!(std::abs(_shift - shift) < hitShiftAmount && std::abs(_dist - distance) < hitDistanceAmount)) return;
  curHealth -= _amount;
  if (curHealth <= 0.f)
    LooseBattle();
  else
    WagBike(kHitWagTime, _shift - shift > 0.f ? -kHitWagAngle : kHitWagAngle);
  if (hitParticleObj) startRoutine(ObjActivateForTime(hitParticleObj, kHitParticleTime));
  HealthUpdate();
}

// Sets beaten_ first so further hits are ignored, then crashes the bike and gives the hero the
// win. The rest waits on unscaled time, so the slow motion started here does not stretch it: the
// fight closes after 0.5 seconds and the bike recovers after 2.5.
void enemyView::LooseBattle() {
  beaten_ = true;
  Crash();
  if (heroSystem) heroSystem->WinBattle();
  if (trackSystem) trackSystem->ActivateMoneyKill(transform().position());
  curHealth = 0.f;
  if (gs) startRoutine(TimeSmoothChange(gs->battleWinTimeScale, gs->battleWinTimeScaleChangeTime));
  eng::TweenManager& tw = engine().tweens();
  tw.delayedCall(kLooseDelay, [this] { DelayLoose(); }, eng::TweenClock::Unscaled, aliveFlag());
  tw.delayedCall(kRecoverDelay, [this] { DelayLooseRecover(); }, eng::TweenClock::Unscaled, aliveFlag());
}

// Empties the nitro, which through NoMoreNitro returns the rival to a slow run, and then takes the
// hero out of the fight too. From here on the rival can be hit again.
void enemyView::DelayLoose() {
  beaten_ = false;
  curNitro = 0.f;
  NoMoreNitro();
  if (!heroSystem) return;
  heroSystem->inBattle = false;
  if (heroSystem->myHero) heroSystem->myHero->ActivateBattle(false);
}

// Drops to the target scale and eases back to the one found at the start. The timer runs on the
// clock being slowed, so it lasts longer in real time than _time says.
eng::Routine enemyView::TimeSmoothChange(float _targetTime, float _time) {
  eng::Time& clock = engine().time();
  // A scale of 0 would stop the very clock this waits on, and the race with it.
  if (!(_targetTime > 0.f)) {
    engine().log().warning("SLOW MOTION SCALE " + std::to_string(_targetTime) + " IS NOT ABOVE 0; SKIPPED");
    co_return;
  }
  const float from = clock.timeScale();
  inSlowMotion_ = true;
  float timer = 0.f;
  while (timer < _time) {
    // While the app is hidden its clock stands at 0; the slow motion waits.
    if (!engine().hasFocus()) {
      co_await eng::nextFrame();
      continue;
    }
    timer += clock.deltaTime();
    const float s = eng::lerp(_targetTime, from, eng::inverseLerp(0.f, _time, timer));
    clock.setTimeScale(s);
    // The physics step shrinks with the scale to keep motion smooth: at 0.5 it is 0.01 instead of
    // 0.02.
    clock.setFixedDeltaTime(s * kBaseFixedStep);
    co_await eng::nextFrame();
  }
  clock.setTimeScale(1.f);
  inSlowMotion_ = false;
}

void enemyView::onDestroy() {
  DropCrashParts();
  if (!inSlowMotion_) return;
  engine().time().setTimeScale(1.f);
  engine().time().setFixedDeltaTime(kBaseFixedStep);
}

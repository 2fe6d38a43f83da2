/*
 * Drives the player's hero through a race as two numbers, a distance along the track spline and a
 * sideways shift, and turns them into a place on the road each frame. Init takes the controller,
 * spline and rivals, ActivateRace builds and places the hero, and StartRace sets the speeds and
 * lets the frame step move it. While the race runs, that step burns or refills nitro, eases the
 * speed, looks for a rival to fight and checks the finish. Nitro ties the parts together: running
 * out slows the hero and ends a fight, and losing a fight empties the nitro. Routines take over
 * distance, nitro or the camera's view for a short time, and flags such as punchHit and nitroReset
 * keep the frame rules off those values meanwhile.
 */
#include "game/race/heroRaceSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/spline/Spline.h"
#include "engine/tween/TweenManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/hero/heroSpawn.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/money.h"
#include "game/progress/playerManager.h"
#include "game/race/enemyView.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/ui/DebugEnemyParamsContainer.h"
#include "game/ui/hapticManager.h"
#include "game/ui/uiManager.h"

namespace {

constexpr float kHeroHeight = kHeroRootHeight;
constexpr float kPlaceFollow = 6.f;
constexpr float kSteerFollow = 8.f;
constexpr float kSteerBeyondRoad = 2.f;
constexpr float kTapSpeedFollow = 5.f;
constexpr float kFinishBrake = 3.f;
constexpr float kNoRivalGap = 1000.f;
constexpr float kDeveloperJumpBeforeEnd = 100.f;
constexpr float kMoneyPanelTime = 1.f;
constexpr float kNitroResetTime = 0.3f;
constexpr float kNitroWind = 30.f;
constexpr float kRestWind = 10.f;
constexpr float kFovFollow = 3.f;
constexpr float kWindFollow = 5.f;
constexpr float kShakeAim = 2.f;
constexpr float kShakeRandomness = 90.f;

}  // namespace

void heroRaceSystem::injectFields(Injector& in) {
  in(lm);
  in(gs);
  in(pm);
  in(hm);
  in(um);
}

// ---- Part records ----

const nitroLevelContainer& heroRaceSystem::Nitro() const {
  // The fallback is static because a reference is returned; a local record would be gone by the
  // time the caller read it.
  static const nitroLevelContainer none;
  return gs && pm ? gs->GetNitroByLevel(pm->nitroLevel()) : none;
}

const weaponLevelContainer& heroRaceSystem::Weapon() const {
  static const weaponLevelContainer none;
  return gs && pm ? gs->GetWeaponByLevel(pm->weaponLevel()) : none;
}

// Full health for a fight is the base plus the helmet's share, for example 50 + 30 = 80. Without
// settings or a player only the base counts.
float heroRaceSystem::FightHealth() const {
  return fight.startHealth + (gs && pm ? gs->GetHelmetByLevel(pm->helmetLevel()).health : 0.f);
}

// enemyNumber outlives the fight it was set for, so the range is checked on each use and a null
// slot comes back as null too.
enemyView* heroRaceSystem::CurrentRival() const {
  if (enemyNumber < 0 || enemyNumber >= static_cast<int>(myEnemies.size())) return nullptr;
  return myEnemies[static_cast<size_t>(enemyNumber)];
}

// The callback may be called after this object has gone. It holds only a weak reference to the
// alive flag and does nothing once the flag has expired or reads false.
std::function<void()> heroRaceSystem::TapCamCallback() {
  return [this, alive = std::weak_ptr<bool>(aliveFlag())] {
    const auto flag = alive.lock();
    if (flag && *flag) ActivateTapCam();
  };
}

// ---- From the race controller ----

void heroRaceSystem::Init() {
  // A controller from the level manager replaces the one already set; without one the existing
  // mySystem stays in use.
  if (lm && lm->GetRaceSystem()) mySystem = lm->GetRaceSystem();
  if (!gs || !pm) engine().log().error("heroRaceSystem: no settings or player; the hero rides with empty part records");
  if (!mySystem) {
    engine().log().error("heroRaceSystem: no race controller; the hero cannot race");
    return;
  }
  mySpline = mySystem->GetSpline();
  myEnemies = mySystem->GetEnemies();
  if (!mySpline) engine().log().warning("heroRaceSystem: the race has no track spline; the hero stays where it is");
}

void heroRaceSystem::ActivateRace() {
  distance = kStartDistance;
  shift = 0.f;
  // Fights stay blocked from here until the delayed call in StartRace lifts the block.
  blockBattle = true;
  carHitHeroCount = heroHitCarCount = 0;
  takingsClosed = false;
  // The settings are passed on only together with a player, whose bike level goes with them. On
  // failure the method leaves before myHero is used for the camera.
  if (!ReplaceHero(engine(), pm ? gs : nullptr, pm ? pm->bikeLevel() : 0, gameObject(), myHero, "heroRaceSystem",
                   "the race has no hero"))
    return;
  eng::ChaseCamera* chase = mySystem ? mySystem->GetChaseCam() : nullptr;
  if (chase) {
    chase->moveTo = myHero->camPoint;
    chase->lookAt = myHero->lookPoint;
  }
  myHero->InitRace(this, chase ? &chase->transform() : nullptr, pm, gs, hm);
  SetPositionOnPath(0.f, true);
  // The camera jumps to its point only after the hero has been snapped to the start, so that it
  // reads the points where they are now and does not sweep across the track.
  if (chase && myHero->camPoint && myHero->lookPoint) {
    chase->transform().setPosition(myHero->camPoint->transform().position());
    chase->transform().lookAt(myHero->lookPoint->transform().position());
  }
}

void heroRaceSystem::ActivateReadyAnimations() {
  if (myHero) myHero->ActivateReadyAnimations();
}

void heroRaceSystem::ActivateTapCam() {
  if (myHero) myHero->ActivateTapCam();
}

void heroRaceSystem::SetTapTargetSpeed(float _speed, bool _cam) {
  // All three are set together so the shown speed starts on its target with nothing to catch up.
  // startTapSpeed is the base that NoMoreNitro scales and NitroRestored returns to.
  tapTargetSpeed = startTapSpeed = curTapSpeed = _speed;
  if (_cam && myHero) myHero->UpdateTargetSpeed(_speed);
}

void heroRaceSystem::MakeTap() {
  if (myHero) myHero->PreRaceTap();
  CamShake(0.1f, 0.2f);
}

void heroRaceSystem::StartRace(float _moveSpeed, float) {
  if (myHero) myHero->ActivateRace();
  // startMoveSpeed keeps the full speed for the whole ride, while moveSpeed is the target that
  // drops without nitro.
  startMoveSpeed = moveSpeed = _moveSpeed;
  accelerationSpeed = ride.accelerationWithNitro;
  isMooving = true;
  curNitro = Nitro().nitroAmount;
  eng::playSfx(engine().audio(), eng::Sfx::nitroBurn);
  finishDistance = mySystem ? mySystem->GetFinishDistance() : 0.f;
  // The block is timed on the unscaled clock, so slowed game time does not stretch it, and the
  // alive flag ties the call to this object's life.
  straightTrack = mySystem && mySystem->useStraightSpline;
  engine().tweens().delayedCall(
      fight.battleBlockTime, [this] { blockBattle = false; }, eng::TweenClock::Unscaled, aliveFlag());
}

// Steering is measured from where the hero was when the touch began, so this must run before the
// UpdateTouch calls of that touch.
void heroRaceSystem::StartTouch() { startShift = shift; }

void heroRaceSystem::UpdateTouch(float _prog) {
  float reach = 0.f;
  if (gs) {
    // How far a full swipe reaches depends on speed. With speeds 10 to 30 and shifts 2 to 4, a
    // moveSpeed of 20 gives a reach of 3, and _prog 0.5 then aims 1.5 to the right of startShift.
    const float speedProg = eng::inverseLerp(gs->raceTouchMinShiftSpeed, gs->raceTouchMaxShiftSpeed, moveSpeed);
    reach = eng::lerp(gs->raceTouchMinShift, gs->raceTouchMaxShift, speedProg);
  }
  // The hero may leave the road by a little: the limit is the track width plus 2 on either side of
  // the middle line.
  const float width = (mySystem ? mySystem->trackWidth : raceSystem::kDefaultTrackWidth) + kSteerBeyondRoad;
  const float target =
      std::clamp(startShift + eng::lerp(-reach, reach, eng::inverseLerp(-1.f, 1.f, _prog)), -width, width);
  shift = eng::lerp(shift, target, engine().time().deltaTime() * kSteerFollow);
}

void heroRaceSystem::SetDeltaInputBikeRotation(float _prog) {
  if (myHero) myHero->SetDeltaInputBikeRotation(_prog);
}

void heroRaceSystem::ActivateFinish() {
  if (myHero) myHero->ActivateFinish();
}

// ---- Every frame ----

void heroRaceSystem::update() { RaceStep(engine().time().deltaTime()); }

// The rules change distance first and the hero is placed afterwards, so the placement uses this
// frame's distance. In any other race state the rules are skipped but the hero is still eased
// toward its place.
void heroRaceSystem::RaceStep(float _dt) {
  if (isMooving && mySystem) {
    if (mySystem->myState == raceSystem::State::race)
      RaceRules(_dt);
    else if (mySystem->myState == raceSystem::State::finish)
      FinishRules(_dt);
    if (myHero) myHero->CorrectWheelsToRoad();
    SetPositionOnPath(_dt, false);
  }
  PublishDebug();
  if (mySpline && engine().input().keyPressedThisFrame("space"))
    distance = mySpline->length() - kDeveloperJumpBeforeEnd;
}

void heroRaceSystem::RaceRules(float _dt) {
  if (!nitroReset) NitroRules(_dt);
  // During a push back PunchBack writes distance itself, so driving forward here would fight with
  // it. New fights wait as well.
  if (!punchHit) {
    curSpeed = eng::lerp(curSpeed, moveSpeed, _dt * accelerationSpeed);
    distance += _dt * curSpeed;
    if (!blockBattle && !inBattle) CheckForBattle();
  }
  if (curTapSpeed != tapTargetSpeed) curTapSpeed = eng::lerp(curTapSpeed, tapTargetSpeed, _dt * kTapSpeedFollow);
  mySystem->SetUISpeed(curTapSpeed, curNitro);
  mySystem->SetUiRaceLine(GetAllUnitProgress());
  // The finish is tested after the speed and race line have been sent to the UI, so the frame that
  // crosses the line is still shown. FinishRules takes over on the next frame.
  if (distance < finishDistance) return;
  mySystem->SetState(raceSystem::State::finish);
  if (inBattle) {
    inBattle = false;
    if (myHero) myHero->ActivateBattle(false);
  }
}

void heroRaceSystem::NitroRules(float _dt) {
  const nitroLevelContainer& n = Nitro();
  // With noNitro set the bar refills instead of burning. The full speed returns only on the first
  // frame that finds it at capacity, so a partly filled bar does not help yet.
  if (noNitro) {
    if (curNitro < n.nitroAmount) {
      curNitro += _dt * n.nitroRaceDefaultIncrease;
    } else {
      NitroRestored();
      if (myHero) myHero->nitroCamMove = false;
    }
    return;
  }
  if (curNitro > 0.f)
    curNitro -= _dt * n.nitroRaceReduceSpeed;
  else
    RunOutOfNitro();
  // If the nitro ran out just above, NoMoreNitro has already cleared inBattle, so no kick starts
  // on that frame.
  if (inBattle) AutoKick(_dt);
}

void heroRaceSystem::RunOutOfNitro() {
  eng::playSfx(engine().audio(), eng::Sfx::nitroEmpty);
  NoMoreNitro(false);
  if (myHero) myHero->ActivateNitroCam(TapCamCallback());
}

void heroRaceSystem::FinishRules(float _dt) {
  // Only a straight spline brakes the hero, by a share of the speed left: at a 0.02 s frame 6
  // percent goes, so 50 becomes 47 and then 44.18. Otherwise the hero rides on at its last speed.
  if (mySystem->useStraightSpline && curSpeed > 0.f) curSpeed = eng::lerp(curSpeed, 0.f, _dt * kFinishBrake);
  distance += _dt * curSpeed;
}

void heroRaceSystem::PublishDebug() {
  if (!gs || !gs->showRaceEnemyDebugPanel || !um) return;
  DebugEnemyParamsContainer record;
  record.name = "HERO";
  record.targetSpeed = moveSpeed;
  record.curSpeed = curSpeed;
  record.acceleration = accelerationSpeed;
  record.distance = distance;
  record.noNitro = noNitro;
  um->UpdateDebugHeroParams(record);
}

void heroRaceSystem::SetPositionOnPath(float _dt, bool _snap) {
  if (!myHero || !mySpline) return;
  const eng::SplineSample p = mySpline->sample(distance);
  eng::Transform& t = myHero->transform();
  // The rotation must be set before the target is worked out, because t.right() below reads it to
  // turn the shift into a sideways offset on the road.
  t.setRotation(p.rotation);
  const eng::Vec3 target = p.position + p.up * kHeroHeight + t.right() * shift;
  // The transform trails behind the true place unless snapped. The clamp stops a long frame from
  // overshooting: 0.2 s would give 1.2 and is held at 1.
  t.setPosition(_snap ? target : eng::lerp(t.position(), target, eng::clamp01(_dt * kPlaceFollow)));
}

// The hero comes first and the rivals follow in the order of myEnemies. An empty slot still adds a
// 0, so the later rivals keep their index.
std::vector<float> heroRaceSystem::GetAllUnitProgress() const {
  const float finish = mySystem ? mySystem->GetFinishDistance() : 0.f;
  std::vector<float> progs;
  progs.reserve(myEnemies.size() + 1);
  progs.push_back(eng::inverseLerp(0.f, finish, distance));
  for (const enemyView* rival : myEnemies)
    progs.push_back(eng::inverseLerp(0.f, finish, rival ? rival->distance : 0.f));
  return progs;
}

// ---- Nitro ----

void heroRaceSystem::NoMoreNitro(bool) {
  curNitro = 0.f;
  if (mySystem) mySystem->NoMoreNitro(true);
  noNitro = true;
  const float factor = gs ? gs->noNitroSpeedMultyplier : 1.f;
  // Both speeds are scaled from their start values, not from the current ones, so a second call
  // does not slow the hero twice: 40 with a factor of 0.5 gives 20 each time.
  moveSpeed = startMoveSpeed * factor;
  tapTargetSpeed = startTapSpeed * factor;
  if (myHero) {
    myHero->ActivateRaceWind(false);
    myHero->ActivateContantSmoke(false);
  }
  accelerationSpeed = ride.accelerationNoNitro;
  // Passing the current number lets the rival leave the fight along with the hero; a negative
  // number ends only the hero's side.
  ActivateBattle(false, enemyNumber);
}

// Undoes NoMoreNitro's speeds, wind, smoke and acceleration. It leaves the nitro amount alone and
// does not resume the fight; clearing noNitro only lets CheckForBattle look for one again.
void heroRaceSystem::NitroRestored() {
  eng::playSfx(engine().audio(), eng::Sfx::nitroBurn);
  if (mySystem) mySystem->NoMoreNitro(false);
  noNitro = false;
  moveSpeed = startMoveSpeed;
  tapTargetSpeed = startTapSpeed;
  if (myHero) {
    myHero->ActivateRaceWind(true);
    myHero->ActivateContantSmoke(true);
  }
  accelerationSpeed = ride.accelerationWithNitro;
}

void heroRaceSystem::IncreaseNitro(float _amount) {
  const float full = Nitro().nitroAmount;
  // The upper bound is held at 0 or more because std::clamp is undefined when its high bound is
  // below its low one. With a capacity of 100, 90 + 25 stops at 100.
  curNitro = std::clamp(curNitro + _amount, 0.f, std::max(full, 0.f));
  if (myHero) myHero->UpdateCamPoint(eng::inverseLerp(0.f, full, curNitro));
  CamShake(0.1f, 0.2f);
}

void heroRaceSystem::GetNitroReward() {
  const float full = Nitro().nitroAmount;
  // Only the whole part of the capacity counts towards a pickup's share.
  const auto whole = static_cast<float>(eng::truncToInt(full));
  // For a capacity of 12.9 and 25 percent, the share is 25 * 12 * 0.01 = 3, while the cap below
  // still uses the full 12.9.
  const float part = (gs ? gs->nitroRewardPartPercents : 0.f) * whole * 0.01f;
  curNitro = std::clamp(curNitro + part, 0.f, std::max(full, 0.f));
  if (hm) hm->LightHaptic();
  eng::playSfx(engine().audio(), eng::Sfx::pickup);
  // A pickup during the effect only restarts its timer. A second routine would write to the same
  // camera and take the already changed view as the one to return to.
  if (nitroCamAccelerate)
    nitroCamAccTimer = 0.f;
  else
    startRoutine(NitroCamAcceleration(ride.nitroCamTime));
}

void heroRaceSystem::ResetNitro() {
  // Stopping the earlier reset keeps two routines from writing curNitro; the new one eases from
  // wherever the old one had got to.
  resetRoutine_.stop();
  resetRoutine_ = startRoutine(NitroSmoothReset(kNitroResetTime));
}

// ---- Fights ----

void heroRaceSystem::CheckForBattle() {
  if (noNitro || inBattle) return;
  int nearest = -1;
  // Only rivals closer than this starting gap can be picked, and on equal gaps the earlier one in
  // the list wins.
  float gap = kNoRivalGap;
  for (size_t i = 0; i < myEnemies.size(); ++i) {
    if (!myEnemies[i]) continue;
    const float d = std::abs(myEnemies[i]->distance - distance);
    if (d < gap) {
      gap = d;
      nearest = static_cast<int>(i);
    }
  }
  // A rival just beaten keeps its nitro until its delayed loss; it is not fought again meanwhile.
  const enemyView* rival = nearest >= 0 ? myEnemies[static_cast<size_t>(nearest)] : nullptr;
  // Only the nearest rival is considered. If it has no nitro or is beaten, another one in range
  // but further off is not tried.
  if (rival && gap < fight.battleRange && !rival->noNitro && !rival->IsBeaten()) ActivateBattle(true, nearest);
}

void heroRaceSystem::ActivateBattle(bool _active, int _enemyNumb) {
  // The hero's side is switched first, then the rival's. A start gives the hero full health again,
  // so damage does not carry over between fights.
  inBattle = _active;
  if (myHero) myHero->ActivateBattle(_active);
  if (_active) {
    curHealth = FightHealth();
    CalculateAttackDelay(true);
    if (myHero) myHero->HealthUpdate(FightHealth(), curHealth);
  }
  // A negative number means no rival to tell, and it leaves enemyNumber as it was.
  if (_enemyNumb < 0) return;
  enemyNumber = _enemyNumb;
  if (enemyView* rival = CurrentRival()) rival->ActivateBattle(_active);
}

void heroRaceSystem::AutoKick(float _dt) {
  enemyView* rival = CurrentRival();
  if (!rival || !myHero || myHero->inHandShot) return;
  // Out of reach, or while a kick is still playing, the timer is paused and not cleared, so the
  // time already waited counts once the rival is close again.
  if (std::abs(rival->distance - distance) >= fight.hitDistanceAmount) return;
  handTimer += _dt;
  if (handTimer <= handDelay) return;
  handTimer = 0.f;
  CalculateAttackDelay(false);
  // A smaller shift means the rival is on the hero's left. With equal shifts the right hand kicks.
  if (rival->shift < shift)
    myHero->MakeLeftHandKick();
  else
    myHero->MakeRightHandKick();
}

// With a hit delay of 1, a modifier of 0.8, a start delay of 0.5 and a random part of 0.3, the
// first kick waits 1.3 to 1.6 seconds and later ones 0.8 to 1.1.
void heroRaceSystem::CalculateAttackDelay(bool _start) {
  handDelay = Weapon().hitDelay * fight.attackDelayModificator;
  if (_start) handDelay += fight.attackStartDelay;
  if (fight.attackDelayRandom != 0.f) handDelay += engine().random().range(0.f, fight.attackDelayRandom);
}

void heroRaceSystem::MakeHit() {
  if (hm) hm->LightHaptic();
  eng::playSfx(engine().audio(), eng::Sfx::kickHit);
  // The hero's own shift and distance go along with the damage, the same three values that GetHit
  // below uses to judge a rival's blow.
  if (enemyView* rival = CurrentRival()) rival->GetHit(Weapon().damage, shift, distance);
}

void heroRaceSystem::GetHit(float _amount, float _shift, float _dist) {
  // The blow counts only if the attacker is near enough both across and along the road at the
  // moment it lands, so the hero can steer out of a kick.
  if (std::abs(_shift - shift) >= fight.hitShiftAmount || std::abs(_dist - distance) >= fight.hitDistanceAmount)
    return;
  if (!inBattle || !mySystem || mySystem->myState != raceSystem::State::race) return;
  // The hero takes double the given amount: a blow of 10 leaves 80 of 100.
  curHealth -= 2.f * _amount;
  if (curHealth <= 0.f) {
    // Losing a fight does not stop the hero; it costs all the nitro. RunOutOfNitro also ends the
    // fight, so later blows are ignored until a new one starts.
    curNitro = 0.f;
    RunOutOfNitro();
    curHealth = 0.f;
  }
  if (myHero) myHero->GetHit(_shift);
  if (hm) hm->LightHaptic();
  eng::playSfx(engine().audio(), eng::Sfx::kickHit, 1.f, 0.7f);
  if (myHero) myHero->HealthUpdate(FightHealth(), curHealth);
  CamShake(0.1f, 0.4f);
}

void heroRaceSystem::WinBattle() {
  // Only the hero's side is closed here, without going through ActivateBattle, so the rival gets
  // no call from this method.
  inBattle = false;
  if (!myHero) return;
  myHero->ActivateBattle(false);
  if (gs) myHero->ActivateWinCam(gs->battleWinCamMoveAmount, gs->battleWinCamMoveTime);
}

// ---- Traffic ----

void heroRaceSystem::HeadCarHit(float _distance, float _time, std::function<void()> _callback) {
  inBattle = false;
  // Setting the flag directly stops the burn and blocks new fights, but the nitro amount and the
  // target speeds stay as they are, since only NoMoreNitro cuts them.
  noNitro = true;
  if (myHero) myHero->ActivateBattle(false);
  CamShakeTween(0.1f, 1.f, 3);
  startRoutine(PunchBack(_distance, _time, std::move(_callback)));
}

// Unlike a head-on hit, this one does not push the hero back: distance keeps advancing and only
// the callback waits for _time.
void heroRaceSystem::BackCarHit(float _time, std::function<void()> _callback) {
  inBattle = false;
  noNitro = true;
  if (myHero) myHero->ActivateBattle(false);
  CamShakeTween(0.1f, 1.f, 3);
  if (_callback) engine().tweens().delayedCall(_time, std::move(_callback), eng::TweenClock::Unscaled, aliveFlag());
}

// ---- Money ----

void heroRaceSystem::GetMoneyReward() {
  raceTrackSystem* track = mySystem ? mySystem->GetTrackSystem() : nullptr;
  if (!track) {
    engine().log().warning("heroRaceSystem: a money pickup with no track system; it pays nothing");
    return;
  }
  PayMoney(track->GetMoneyRewardPrefabIncomeModifier());
}

void heroRaceSystem::GetMoneyKillReward() {
  raceTrackSystem* track = mySystem ? mySystem->GetTrackSystem() : nullptr;
  if (!track) {
    engine().log().warning("heroRaceSystem: a rival's money with no track system; it pays nothing");
    return;
  }
  PayMoney(track->GetMoneyRewardEnemyKillIncomeModifier());
}

void heroRaceSystem::PayMoney(float _modifier) {
  // Once the takings are closed, a late pickup changes neither the total nor the panel.
  // ActivateRace opens them again.
  if (takingsClosed) return;
  if (!gs || !pm || gs->heroBikeLevelsDetailsNumber.empty()) {
    engine().log().warning("heroRaceSystem: no player or no bikes in the settings; a money pickup pays nothing");
    return;
  }
  const auto base = static_cast<float>(gs->GetIncomeByLevel(pm->incomeLevel()));
  // The pay is the product of the pickup's modifier, the player's income and the bike's
  // multiplier, rounded once at the end: 0.5 * 200 * 1.5 = 150.
  const int32_t amount = money::round(_modifier * base * gs->GetBikeByLevel(pm->bikeLevel()).incomeMultiplier);
  raceMoneyReward = money::add(raceMoneyReward, amount);
  if (um) {
    if (um->raceMoneyActive) {
      moneyDeactivateTimer = 0.f;
    } else {
      um->ActivateRaceMoney(true);
      // One hiding routine at a time, or the shared timer would run at twice the pace.
      if (moneyRoutine_.running())
        moneyDeactivateTimer = 0.f;
      else
        moneyRoutine_ = startRoutine(MoneyDeactivation());
    }
    um->IncreaseRaceMoney(raceMoneyReward, amount);
  }
  if (hm) hm->LightHaptic();
  eng::playSfx(engine().audio(), eng::Sfx::coin);
}

// ---- Camera shakes ----

// The race camera's lens hangs under the rig its chase camera drives: a shake
// moves the lens in the rig's space and always settles exactly on the rig.
// A newer shake takes over from wherever an older one had got to.
eng::GameObject* heroRaceSystem::ShakeLens() {
  eng::Camera* cam = mySystem ? mySystem->GetCamera() : nullptr;
  if (!cam) return nullptr;
  eng::GameObject& lens = cam->gameObject();
  engine().tweens().killTweensOf(&lens);
  return &lens;
}

void heroRaceSystem::CamShake(float _time, float _strength) {
  if (!myHero) return;
  eng::GameObject* lens = ShakeLens();
  if (!lens) return;
  eng::Transform& t = lens->transform();
  // The nudge points from the lens to a spot 2 above the hero's root.
  const eng::Vec3 aim = myHero->transform().position() + eng::Vec3(0.f, kShakeAim, 0.f) - t.position();
  const float length = glm::length(aim);
  // A lens exactly on that spot has no direction; without the test the division by zero would put
  // NaN into its position.
  const eng::Vec3 direction = length > 0.f ? aim / length : eng::Vec3(0.f);
  // The tween moves the lens in its parent's space, so the world direction has to be turned into
  // that space first.
  const eng::Vec3 local = t.parent() ? t.parent()->inverseTransformDirection(direction) : direction;
  eng::TweenManager& tw = engine().tweens();
  eng::Sequence& seq = tw.sequence();
  // Out to one nudge from the rig, from wherever the lens is, and back: taps
  // in quick succession never carry it further than one nudge.
  seq.append(tw.localMove(*lens, local * _strength, _time));
  seq.append(tw.localMove(*lens, eng::Vec3(0.f), _time));
}

void heroRaceSystem::CamShakeTween(float _time, float _strength, int _vibro) {
  eng::GameObject* lens = ShakeLens();
  if (!lens) return;
  eng::Transform& t = lens->transform();
  // The shake returns to where it starts: the rig itself.
  t.setLocalPosition(eng::Vec3(0.f));
  const eng::Vec3 along = t.parent() ? t.parent()->inverseTransformDirection(t.forward()) : t.forward();
  engine().tweens().shakeCamera(*lens, _time, along * _strength, eng::VibrationCount(_vibro), kShakeRandomness,
                                true);
}

// ---- Routines ----

eng::Routine heroRaceSystem::PunchBack(float _distance, float _time, std::function<void()> _callback) {
  // From here RaceRules leaves distance alone, so the slide is the only thing moving the hero.
  // Sliding back 10 from 500 in 0.5 s, it is at 495 after 0.25 s.
  punchHit = true;
  float timer = 0.f;
  const float from = distance;
  const float to = from - _distance;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    distance = eng::lerp(from, to, eng::inverseLerp(0.f, _time, timer));
    co_await eng::nextFrame();
  }
  punchHit = false;
  if (_callback) _callback();
  // The speed is set after the callback so that a change the callback makes to moveSpeed is picked
  // up. The hero then rides on at that speed without easing up to it.
  curSpeed = moveSpeed;
}

eng::Routine heroRaceSystem::NitroCamAcceleration(float _time) {
  nitroCamAccelerate = true;
  nitroCamAccTimer = 0.f;
  float wind = kRestWind;
  // The effect ends where it started: on the race camera's own view.
  eng::Camera* own = mySystem ? mySystem->GetCamera() : nullptr;
  // The view to return to is read once, before the effect changes it.
  const float restFov = own ? own->fieldOfView : 0.f;
  while (nitroCamAccelerate) {
    const float dt = engine().time().deltaTime();
    nitroCamAccTimer += dt;
    eng::Camera* cam = mySystem ? mySystem->GetCamera() : nullptr;
    if (nitroCamAccTimer >= _time) {
      // Easing only comes near its goal, so the last pass sets the resting view and wind exactly.
      if (cam) cam->fieldOfView = restFov;
      wind = kRestWind;
      nitroCamAccelerate = false;
    } else {
      const bool rising = nitroCamAccTimer < _time * 0.5f;
      // The view heads for nitroCamFov in the first half of the time and back to rest in the
      // second. A pickup that resets the timer starts the first half again from the current view.
      if (cam) cam->fieldOfView = eng::lerp(cam->fieldOfView, rising ? ride.nitroCamFov : restFov, dt * kFovFollow);
      wind = eng::lerp(wind, rising ? kNitroWind : kRestWind, dt * kWindFollow);
    }
    if (myHero) myHero->SetRaceWindAmount(wind);
    // The last pass does not wait, so the routine ends on the frame that restored the view, and a
    // pickup after that starts a new one.
    if (nitroCamAccelerate) co_await eng::nextFrame();
  }
}

eng::Routine heroRaceSystem::MoneyDeactivation() {
  // The timer is a member so that PayMoney can set it back to 0 from outside; the panel therefore
  // hides one second after the last pickup, not the first.
  moneyDeactivateTimer = 0.f;
  while (moneyDeactivateTimer < kMoneyPanelTime) {
    moneyDeactivateTimer += engine().time().deltaTime();
    co_await eng::nextFrame();
  }
  if (um) um->ActivateRaceMoney(false);
}

eng::Routine heroRaceSystem::NitroSmoothReset(float _time) {
  // Holds NitroRules off while the bar fills, or burning and refilling would change the same
  // value.
  nitroReset = true;
  float timer = 0.f;
  const float from = curNitro;
  const float to = Nitro().nitroAmount;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    curNitro = eng::lerp(from, to, eng::inverseLerp(0.f, _time, timer));
    co_await eng::nextFrame();
  }
  // Landing exactly on the capacity matters when noNitro is set: the next NitroRules then finds
  // the bar full and calls NitroRestored, which brings the speed back.
  curNitro = to;
  nitroReset = false;
}

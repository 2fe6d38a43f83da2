/*
 * Lays pickups along a spline, runs one traffic car at a time relative to the hero's distance, and
 * flies coins to the hero when a rival is beaten. Init must come first: it lays the track, looks
 * up the hero system and fills the coin and car pools that the later calls draw from. StartRace
 * then schedules ActivateCar, which picks a free car; TrackStep moves it each frame and retires it
 * through DeactivateCar, which asks for the next one. Hits start routines that bend the car's
 * shared distance, shift and speed while TrackStep goes on placing it. Coin payments are counted
 * apart from the coins themselves, so each counted rival is paid once.
 */
#include "game/race/raceTrackSystem.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/spline/Spline.h"
#include "engine/tween/TweenManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/levelSettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/carView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"

namespace {

// Cars keep this far from either edge of the road.
constexpr float kCarEdgeMargin = 3.f;
// Pickups and the finish line ride this high above the spline.
constexpr float kTrackLift = 0.5f;
constexpr float kFinishShift = 1.f;
constexpr float kCoinFarLift = 0.5f;
constexpr float kCoinNearLift = 2.f;
constexpr float kCoinNearReach = 3.f;
constexpr float kCoinSpin = 720.f;
constexpr float kCoinEndScale = 0.2f;
constexpr int kCoinMinReach = 10;
// The draw is made with whole numbers, so the reach is 10 to 29 units.
constexpr int kCoinMaxReach = 30;  // exclusive
constexpr float kCoinSideReach = 5.f;
// Local to the hero, because the coins are parented to it before they fly home.
const eng::Vec3 kCoinHome{0.f, 2.f, 0.f};

// The first kind whose slice [s, s + weight) of the running sum holds a draw
// from 0 to the total, both ends included. Landing exactly on the total, or
// all weights being 0, leaves no kind.
template <class Kind>
const Kind* pickWeighted(const std::vector<Kind>& _kinds, eng::Random& _rng, eng::Log& _log) {
  // With weights 1 and 3 the total is 4: a draw of 0.5 takes the first kind, a draw of 1 or 2.7
  // the second. A kind of weight 0 has an empty slice and cannot be drawn. An empty list skips
  // both loops and ends at the warning.
  float total = 0.f;
  for (const Kind& k : _kinds) total += k.weight;
  const float r = _rng.range(0.f, total);
  float s = 0.f;
  for (const Kind& k : _kinds) {
    if (s <= r && r < s + k.weight) return &k;
    s += k.weight;
  }
  _log.warning("CANT FIND RANDOM REWARD CONTAINER");
  return nullptr;
}

}  // namespace

void raceTrackSystem::injectFields(Injector& in) {
  in(lm);
  in(gs);
  in(pm);
}

void raceTrackSystem::update() { TrackStep(engine().time().deltaTime()); }

// ---- Set-up ----

const levelSettingsSO* raceTrackSystem::CurrentLevel(int32_t& _index, bool& _random) const {
  // The out parameters stay untouched here, so the caller must set them beforehand.
  if (!gs || !pm) return nullptr;
  _random = pm->racesRandomLevel();
  _index = pm->raceLevelIndex();
  return &gs->GetCurrentLevel(_index, _random);
}

// The order matters. layTrack runs first because it may supply the spline and the finish object
// tested right after it, and the race system must be found before the hero system can be asked of
// it. Missing parts are logged, not fatal.
void raceTrackSystem::Init() {
  int32_t levelIndex = 0;
  bool random = false;
  const levelSettingsSO* level = CurrentLevel(levelIndex, random);
  if (!level)
    engine().log().warning("raceTrackSystem: no player or settings; the track stays as laid and has no traffic");
  if (level && layTrack) layTrack(*this, *level, levelIndex, random);
  if (!mySpline) engine().log().warning("raceTrackSystem: no track spline; nothing is placed on the track");
  // Hidden until TrackStep sees the hero come near the finish.
  if (myFinishObj) myFinishObj->setActive(false);
  mySystem = lm ? lm->GetRaceSystem() : nullptr;
  heroSystem = mySystem ? mySystem->GerHeroSystem() : nullptr;
  if (!heroSystem) engine().log().warning("raceTrackSystem: no hero race system; traffic and coins follow distance 0");
  MakeMoneyKillCoins();
  carPool.clear();
  activeCar = nullptr;
  // On a level without cars the pool stays empty, and ActivateCar then finds nothing free.
  if (level && level->levelHaveCars) MakeCarPool(*level);
}

void raceTrackSystem::MakeMoneyKillCoins() {
  moneyKillPool.clear();
  // Payment does not depend on the pool: ActivateMoneyKill counts the rival even when there are no
  // coins to fly.
  if (moneyKillPrefab.empty()) {
    engine().log().warning("raceTrackSystem: no coin template; a beaten rival pays without flying coins");
    return;
  }
  for (int i = 0; i < kMoneyKillCoins; ++i) {
    eng::GameObject* coin = engine().instantiate(moneyKillPrefab, &gameObject());
    if (!coin) return;  // the engine has said the template is unknown
    coin->setActive(false);
    moneyKillPool.push_back(coin);
  }
}

// The level's values replace the component's own defaults. One car is made for each listed name,
// so a name listed twice gives two cars and is drawn twice as often when all are free.
void raceTrackSystem::MakeCarPool(const levelSettingsSO& _level) {
  const carLevelContainer& c = _level.myCarsSettings;
  carPrefabs = c.carPrefabs;
  carSpawnDistance = c.carSpawnDistance;
  carSpeedModifier = c.carSpeedModifier;
  frontSpawnWeight = c.frontSpawnWeight;
  backSpawnWeight = c.backSpawnWeight;
  carHitSpeedIncreaseModifier = c.carHitSpeedIncreaseModifier;
  carHitSpeedReduceModifier = c.carHitSpeedReduceModifier;
  carHeadOnPunchTime = c.carHeadOnPunchTime;
  carHeadOnPunchShift = c.carHeadOnPunchShift;
  carHeadOnPunchDistance = c.carHeadOnPunchDistance;
  heroHeadOnPunchDistance = c.heroHeadOnPunchDistance;
  heroHeadOnPunchTime = c.heroHeadOnPunchTime;
  carSpawnDelay = c.carSpawnStartDelay;
  for (const std::string& name : carPrefabs) {
    eng::GameObject* car = engine().instantiate(name, &gameObject());
    if (!car) continue;  // the engine has said the template is unknown
    car->transform().setLocalScale(eng::Vec3(1.f));
    car->setActive(false);
    if (carView* view = car->getComponent<carView>()) {
      carPool.push_back(view);
    } else {
      engine().log().warning("raceTrackSystem: car template " + name + " has no carView; that kind never drives");
      // Without a carView the object can't join the pool, so it is removed instead of lingering
      // unused under the track.
      engine().destroy(*car);
    }
  }
}

// ---- Pickups ----

void raceTrackSystem::GenerateBonusRewards() {
  if (!mySpline) return;
  // Written as a negation so that NaN is refused too. The value is a divisor below and also the
  // smallest step between groups.
  if (!(bonusGroupRandomDistance > 0.f)) {
    engine().log().warning("raceTrackSystem: bonusGroupRandomDistance must be above 0; no pickups are laid out");
    return;
  }
  float length = mySpline->length();
  // A coefficient above 1 does not lengthen the stretch, since pickups need spline beneath them.
  if (finishCoef < 1.f) length *= finishCoef;
  // An upper limit on groups, not the number laid. With a length of 1200 and a step of 120 the
  // count is 10, but each group lies 120 to 360 past the last, so the distance test usually ends
  // the loop sooner.
  const int32_t count = eng::roundHalfEven(static_cast<double>(length / bonusGroupRandomDistance));
  eng::Random& rng = engine().random();
  float d = bonusStartDistance;
  for (int32_t g = 0; g < count; ++g) {
    d += rng.range(bonusGroupRandomDistance, 3.f * bonusGroupRandomDistance);
    // The distance only grows, so no later group could fit either.
    if (d >= length) return;
    const bool nitro = rng.range(0.f, nitroWeight + moneyWeight) <= nitroWeight;
    int32_t size = 0;
    if (nitro) {
      const bonusGroupCountainer* kind = GetRandomNitroGroup();
      // The distance has already advanced, so a failed draw leaves a gap in the row and the next
      // group keeps its spacing.
      if (!kind) continue;
      size = kind->bonusCount;
    } else {
      const moneyGroupCountainer* kind = GetRandomMoneyGroup();
      if (!kind) continue;
      size = kind->moneyCount;
    }
    // Drawn once per group, so its pickups form a line along the road. They may lie right up to
    // the edge, where cars may not.
    const float lateral = rng.range(-TrackWidth(), TrackWidth());
    if (nitro) {
      LayGroup(nitroPrefab, size, nitroDistanceInsideGroup, d, lateral);
    } else {
      LayGroup(moneyPrefab, size, moneyDistanceInsideGroup, d, lateral);
    }
  }
}

void raceTrackSystem::LayGroup(const std::string& _prefab, int32_t _size, float _spacing, float _start,
                               float _lateral) {
  // With a start of 400, a spacing of 6 and a size of 3, the pickups lie at 400, 406 and 412.
  for (int32_t e = 0; e < _size; ++e) {
    eng::GameObject* pickup = engine().instantiate(_prefab, &gameObject());
    if (!pickup) return;  // the engine has said the template is unknown
    PlaceOnTrack(*pickup, _start + _spacing * static_cast<float>(e), _lateral, false);
    bonuseList.push_back(pickup);
  }
}

const bonusGroupCountainer* raceTrackSystem::GetRandomNitroGroup() {
  return pickWeighted(myNitroGroups, engine().random(), engine().log());
}

const moneyGroupCountainer* raceTrackSystem::GetRandomMoneyGroup() {
  return pickWeighted(myMoneyGroups, engine().random(), engine().log());
}

// ---- Track queries ----

float raceTrackSystem::GetFinishDistance() const { return mySpline ? mySpline->length() * finishCoef : 0.f; }

float raceTrackSystem::HeroDistance() const { return heroSystem ? heroSystem->distance : 0.f; }

// The fallback keeps pickups and cars placeable when no race system was found.
float raceTrackSystem::TrackWidth() const { return mySystem ? mySystem->trackWidth : raceSystem::kDefaultTrackWidth; }

void raceTrackSystem::PlaceOnTrack(eng::GameObject& _obj, float _distance, float _shift, bool _turned) const {
  if (!mySpline) return;
  const eng::SplineSample s = mySpline->sample(_distance);
  eng::Quat q = s.rotation;
  // An oncoming car faces the other way; its right is mirrored, so stepping
  // against it keeps the same shift on the same side of the road.
  float side = 1.f;
  if (_turned) {
    // Multiplied on the right, the half turn is about the road's own up axis, so the car stays
    // flat on a slope or a banked bend.
    q = q * eng::angleAxis(180.f, eng::axis::up);
    side = -1.f;
  }
  const eng::Vec3 right = q * eng::axis::right;
  eng::Transform& t = _obj.transform();
  t.setRotation(q);
  t.setPosition(s.position + s.up * kTrackLift + right * (side * _shift));
}

// ---- Traffic ----

void raceTrackSystem::StartRace() {
  if (myFinishObj) PlaceOnTrack(*myFinishObj, GetFinishDistance(), kFinishShift, false);
  engine().tweens().delayedCall(carSpawnDelay, [this] { ActivateCar(); }, eng::TweenClock::Unscaled, aliveFlag());
}

// Each car leads to the next through DeactivateCar, or through the retry below. Past the end of
// the spline nothing is scheduled, so traffic ends for the race: on a 2000 unit spline with a
// spawn distance of 300, no car appears once the hero is beyond 1700.
void raceTrackSystem::ActivateCar() {
  distance = HeroDistance() + carSpawnDistance;
  // The last stretch of the track stays free of traffic.
  if (!mySpline || distance > mySpline->length()) return;
  std::vector<carView*> free;
  for (carView* car : carPool)
    if (!car->gameObject().activeSelf()) free.push_back(car);
  if (free.empty()) {
    engine().tweens().delayedCall(traffic.carRetryDelay, [this] { ActivateCar(); }, eng::TweenClock::Unscaled, aliveFlag());
    return;
  }
  eng::Random& rng = engine().random();
  // The upper bound of a whole-number draw is exclusive, so the index stays inside the list, which
  // is known not to be empty here.
  carView* picked = free[static_cast<size_t>(rng.range(0, static_cast<int>(free.size())))];
  // The front weight stands for cars driving the hero's way, the back weight for oncoming ones.
  // With weights 1 and 3, draws above 1 out of 4 give an oncoming car.
  carMoveBack = rng.range(0.f, frontSpawnWeight + backSpawnWeight) > frontSpawnWeight;
  // Must come before the new car is switched on. activeCar still points at the retired car, and
  // the draw may have picked that same one.
  if (activeCar) activeCar->gameObject().setActive(false);
  // The new car owes nothing to the last one's hit: it drives, at its own speed.
  speedRoutine_.stop();
  punchRoutine_.stop();
  // A stopped routine never reaches the lines that clear these flags, so they are cleared here.
  // Left set, changingSpeed would ignore further hits and killCar would hold the new car still.
  changingSpeed = false;
  killCar = false;
  activeCar = picked;
  activeCar->gameObject().setActive(true);
  // A half-width of 5 gives shifts from -2 to 2, and 3 leaves only the middle. The half-width must
  // not be below the margin, or the bounds swap.
  shift = rng.range(kCarEdgeMargin - TrackWidth(), TrackWidth() - kCarEdgeMargin);
  PlaceOnTrack(activeCar->gameObject(), distance, shift, carMoveBack);
  activeCar->Init(distance, shift, this, carMoveBack);
  carMoving = true;
  moveSpeed = curMoveSpeed = (heroSystem ? heroSystem->startMoveSpeed : 0.f) * carSpeedModifier;
}

void raceTrackSystem::TrackStep(float _dt) {
  const float h = HeroDistance();
  if (carMoving && activeCar) {
    // While killCar is set the punch routine writes the distance itself, so the car's own drive is
    // left out. Placing still runs below and shows the push.
    if (!killCar) distance += carMoveBack ? -_dt * curMoveSpeed : _dt * curMoveSpeed;
    PlaceOnTrack(activeCar->gameObject(), distance, shift, carMoveBack);
    activeCar->SetDistance(distance);
    const float ahead = distance - h;
    // With the hero at 500 the car retires once it is below 480. DeactivateCar may put another car
    // on the road at once, so the gap computed above is stale after that call.
    if (-ahead > kRetireBehind) {
      DeactivateCar();
    } else if (ahead > 0.f && ahead < kBlinkAhead && !activeCar->blinking) {
      activeCar->BlinkLights();
    }
  }
  if (myFinishObj && heroSystem && h > GetFinishDistance() - kFinishShownBefore) myFinishObj->setActive(true);
}

void raceTrackSystem::DeactivateCar() {
  // Cleared first because ActivateCar may bring no car, and TrackStep must then leave the retired
  // one alone. ActivateCar sets it again when it succeeds.
  carMoving = false;
  if (activeCar) {
    activeCar->StopWheelRotation();
    activeCar->gameObject().setActive(false);
  }
  ActivateCar();
}

void raceTrackSystem::KillCar() {
  // A car still ahead stays on the road and takes over the hero's current speed. One level with
  // the hero or behind stops, loses its colliders so it can't be hit while it shrinks, and is not
  // followed by another, since TrackStep no longer retires it.
  if (activeCar && distance > HeroDistance()) {
    moveSpeed = curMoveSpeed = heroSystem ? heroSystem->curSpeed : 0.f;
    return;
  }
  carMoving = false;
  if (!activeCar) return;
  for (eng::Collider* c : activeCar->gameObject().getComponentsInChildren<eng::Collider>(true)) c->setEnabled(false);
  engine().tweens().scale(activeCar->gameObject(), 0.f, kCarShrinkTime);
}

// ---- Hits ----

void raceTrackSystem::HitCarBack(std::function<void()> _callback) {
  // A hit during a running speed change is dropped, and its callback is not called.
  if (changingSpeed) return;
  if (!carMoveBack) {
    speedRoutine_ = startRoutine(ChangeCarSpeed(carHitSpeedIncreaseModifier, traffic.carHitTime, std::move(_callback)));
    return;
  }
  // Set before the routine takes over the distance, so TrackStep doesn't add its own movement to
  // the push.
  killCar = true;
  if (activeCar) activeCar->StopWheelRotation();
  punchRoutine_ = startRoutine(PunchCarBack(carHeadOnPunchDistance, carHeadOnPunchTime, std::move(_callback)));
}

void raceTrackSystem::HitCarFront(std::function<void()> _callback) {
  if (changingSpeed) return;
  speedRoutine_ = startRoutine(ChangeCarSpeed(carHitSpeedReduceModifier, traffic.carHitTime, std::move(_callback)));
}

// The speed jumps to nearly `amount` times at once and eases back to where it
// was over `time`.
eng::Routine raceTrackSystem::ChangeCarSpeed(float _amount, float _time, std::function<void()> _callback) {
  changingSpeed = true;
  float timer = 0.f;
  const float from = curMoveSpeed;
  const float to = curMoveSpeed * _amount;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    // The bounds are reversed, so the factor runs from 1 down to 0. From speed 20 with amount 3
    // and time 1, the target is 60: a timer of 0.25 gives 50, 0.5 gives 40, and the end is back at
    // 20.
    curMoveSpeed = eng::lerp(from, to, eng::inverseLerp(_time, 0.f, timer));
    co_await eng::nextFrame();
  }
  // Cleared before the callback, so a hit started from inside it is accepted.
  changingSpeed = false;
  if (_callback) _callback();
}

// Pushes a head-on car further along and always outward, then leaves it parked.
eng::Routine raceTrackSystem::PunchCarBack(float _distance, float _time, std::function<void()> _callback) {
  float timer = 0.f;
  const float distFrom = distance;
  const float distTo = distFrom + _distance;
  const float shiftFrom = shift;
  // From shift -1 with a punch of 4 the car ends at -5, from 1 at 5. A car exactly in the middle
  // goes to the positive side.
  const float shiftTo = shift < 0.f ? shift - carHeadOnPunchShift : shift + carHeadOnPunchShift;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    const float t = eng::inverseLerp(0.f, _time, timer);
    distance = eng::lerp(distFrom, distTo, t);
    shift = eng::lerp(shiftFrom, shiftTo, t);
    co_await eng::nextFrame();
  }
  // Called when the slide ends, before the parking time. After parking, clearing killCar lets
  // TrackStep drive the car on in its old direction.
  if (_callback) _callback();
  co_await eng::seconds(traffic.carParkTime);
  killCar = false;
  if (activeCar) activeCar->StartWheelRotation();
}

// ---- Beaten-rival coins ----

void raceTrackSystem::ActivateMoneyKill(eng::Vec3 _position) {
  heroView* hero = heroSystem ? heroSystem->myHero : nullptr;
  if (!hero) {
    engine().log().warning("raceTrackSystem: no hero to fly coins to; the beaten rival's coins stay home");
    return;
  }
  for (eng::GameObject* coin : moneyKillPool) FlyCoin(*coin, hero->gameObject(), _position);
  // Counted per rival, not per coin, so two rivals beaten in quick succession are both paid even
  // though they share the same coins.
  ++moneyKillOwed_;
  eng::TweenManager& tw = engine().tweens();
  tw.delayedCall(kCoinTrailDelay, [this] { ActivateMoneyKillTrail(); }, eng::TweenClock::Unscaled, aliveFlag());
  // Flight and return take 0.5 + 0.4 = 0.9 s, so at 0.91 s the coins have just arrived. The trail
  // delay of 0.5 s matches the start of the return.
  tw.delayedCall(kCoinRewardDelay, [this] { DeactivateMoneyKill(); }, eng::TweenClock::Unscaled, aliveFlag());
}

// Out to a random point ahead of the hero past a near one above the rival,
// spinning, then home to just above the hero, shrinking.
void raceTrackSystem::FlyCoin(eng::GameObject& _coin, eng::GameObject& _hero, eng::Vec3 _position) {
  eng::TweenManager& tw = engine().tweens();
  tw.killTweensOf(&_coin);  // a coin still out from an earlier rival starts over
  _coin.setActive(true);
  _coin.transform().setLocalScale(eng::Vec3(1.f));
  _coin.transform().setPosition(_position);
  _coin.setParent(&_hero, true);
  eng::Random& rng = engine().random();
  const eng::Vec3 f = _hero.transform().forward();
  const eng::Vec3 r = _hero.transform().right();
  const auto m = static_cast<float>(rng.range(kCoinMinReach, kCoinMaxReach));
  const float k = rng.range(-kCoinSideReach, kCoinSideReach);
  const eng::Vec3 far = _position + f * m + r * k + eng::Vec3(0.f, kCoinFarLift, 0.f);
  // The far point is at least 10 units forward, so the vector to normalize can't be zero.
  const eng::Vec3 near =
      _position + glm::normalize(far - _position) * kCoinNearReach + eng::Vec3(0.f, kCoinNearLift, 0.f);
  // Two legs, one after the other: the path with the spin, then the move home with the shrinking.
  // A joined tween runs alongside the one appended before it.
  eng::Sequence& seq = tw.sequence();
  seq.append(tw.path(_coin, {near, far}, kCoinFlightTime));
  seq.join(tw.localRotate(_coin, eng::Vec3(0.f, 0.f, kCoinSpin), kCoinFlightTime, eng::RotateMode::Relative)
               .setEase(eng::Ease::Linear));
  seq.append(tw.localMove(_coin, kCoinHome, kCoinHomeTime));
  seq.join(tw.scale(_coin, kCoinEndScale, kCoinHomeTime));
}

void raceTrackSystem::ActivateMoneyKillTrail() {
  for (eng::GameObject* coin : moneyKillPool)
    if (coin->childCount() > 0) coin->child(0).setActive(true);
}

void raceTrackSystem::SettleMoneyKill() {
  // Bringing the count to 0 keeps the timers still pending from paying again; they only send the
  // coins home.
  for (; moneyKillOwed_ > 0; --moneyKillOwed_)
    if (heroSystem) heroSystem->GetMoneyKillReward();
}

void raceTrackSystem::DeactivateMoneyKill() {
  if (moneyKillOwed_ > 0) {
    --moneyKillOwed_;
    if (heroSystem) heroSystem->GetMoneyKillReward();
  }
  for (eng::GameObject* coin : moneyKillPool) {
    coin->setActive(false);
    // Back under the track, so the coins no longer move with the hero. Their trails go off as
    // well, ready for the next flight to start without them.
    coin->setParent(&gameObject(), true);
    if (coin->childCount() > 0) coin->child(0).setActive(false);
  }
}

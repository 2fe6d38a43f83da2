#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/core/Roles.h"
#include "game/core/updateOrder.h"
#include "game/progress/raceTuning.h"

namespace eng {
class GameObject;
class Spline;
}  // namespace eng
class carView;
class gameplaySettingsSO;
class heroRaceSystem;
class levelManager;
class playerManager;
class raceSystem;
struct levelSettingsSO;

// Everything on the race track that is not a racer: the spline and its
// finish line, the pickups laid out before the start, the single traffic car
// that drives ahead of or towards the hero, and the coins that fly to the
// hero for beating a rival.
class raceTrackSystem : public eng::Component, public iBaseGameElement {
 public:
  levelManager* lm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;

  eng::Spline* mySpline = nullptr;
  eng::GameObject* myFinishObj = nullptr;
  float finishCoef = 1.f;
  float bonusStartDistance = 150.f;
  float bonusGroupRandomDistance = 120.f;
  std::vector<bonusGroupCountainer> myNitroGroups;
  float nitroWeight = 1.f;
  float nitroDistanceInsideGroup = 6.f;
  std::string nitroPrefab;
  std::vector<moneyGroupCountainer> myMoneyGroups;
  float moneyWeight = 1.f;
  float moneyDistanceInsideGroup = 5.f;
  float moneyRewardPrefabIncomeModifier = 1.f;
  std::string moneyPrefab;
  // One flying coin; its single child is its trail.
  std::string moneyKillPrefab;
  float moneyRewardEnemyKillIncomeModifier = 0.5f;
  std::vector<std::string> carPrefabs;
  float carSpawnDistance = 300.f;
  float carSpeedModifier = 0.5f;
  float frontSpawnWeight = 1.f;
  float backSpawnWeight = 1.f;
  float carHitSpeedIncreaseModifier = 3.f;
  float carHitSpeedReduceModifier = 0.3f;
  float carHeadOnPunchDistance = 20.f;
  float carHeadOnPunchTime = 1.f;
  float carHeadOnPunchShift = 4.f;
  float heroHeadOnPunchDistance = 5.f;
  float heroHeadOnPunchTime = 1.f;
  float carSpawnDelay = 0.f;
  // What every level's traffic shares: the gameplay settings' section, handed in by the scene.
  raceTrafficContainer traffic;
  std::vector<carView*> carPool;
  carView* activeCar = nullptr;
  std::vector<eng::GameObject*> moneyKillPool;
  // The pickups as laid; a collected one goes 2 s later, so read entries only while the race lays them.
  std::vector<eng::GameObject*> bonuseList;
  heroRaceSystem* heroSystem = nullptr;
  raceSystem* mySystem = nullptr;
  float moveSpeed = 0.f;
  float curMoveSpeed = 0.f;
  float distance = 0.f;
  float shift = 0.f;
  bool carMoving = false;
  bool changingSpeed = false;
  bool carMoveBack = false;
  bool killCar = false;

  // Lays the track of the race level about to be ridden: its spline points,
  // surface, props and finish object. Content sets it; Init calls it first,
  // with the level record and whether it is a random level.
  std::function<void(raceTrackSystem&, const levelSettingsSO&, int32_t levelIndex, bool random)> layTrack;

  static constexpr int kMoneyKillCoins = 7;
  static constexpr float kRetireBehind = 20.f;
  static constexpr float kBlinkAhead = 50.f;
  static constexpr float kFinishShownBefore = 500.f;

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::world; }
  void update() override;

  void Init();
  void GenerateBonusRewards();
  void StartRace();
  void KillCar();
  float GetFinishDistance() const;
  eng::Spline* GetRaceSpline() const { return mySpline; }
  float GetHeroHeadOnDistance() const { return heroHeadOnPunchDistance; }
  float GetHeroHeadOnTime() const { return heroHeadOnPunchTime; }
  float GetMoneyRewardPrefabIncomeModifier() const { return moneyRewardPrefabIncomeModifier; }
  float GetMoneyRewardEnemyKillIncomeModifier() const { return moneyRewardEnemyKillIncomeModifier; }

  // From the active car.
  void HitCarBack(std::function<void()> _callback);
  void HitCarFront(std::function<void()> _callback);
  // From a rival that lost its fight, at its world position.
  void ActivateMoneyKill(eng::Vec3 _position);
  // The coin flight's timed steps: trails on, then the reward and the coins home.
  void ActivateMoneyKillTrail();
  void DeactivateMoneyKill();
  // At the finish: the money of rivals whose coins are still flying is paid
  // now, so the race's takings are whole when the win panel reads them.
  void SettleMoneyKill();

  // One frame of traffic; update() calls it with the frame time.
  void TrackStep(float _dt);
  void ActivateCar();
  void DeactivateCar();
  // Null when no kind qualifies ("CANT FIND RANDOM REWARD CONTAINER" is logged).
  const bonusGroupCountainer* GetRandomNitroGroup();
  const moneyGroupCountainer* GetRandomMoneyGroup();
  // Places an object at a track distance and shift, as every racer is placed.
  void PlaceOnTrack(eng::GameObject& _obj, float _distance, float _shift, bool _turned) const;

  static constexpr float kCoinFlightTime = 0.5f;
  static constexpr float kCoinHomeTime = 0.4f;
  static constexpr float kCoinTrailDelay = 0.5f;
  static constexpr float kCoinRewardDelay = 0.91f;
  static constexpr float kCarShrinkTime = 0.2f;

 private:
  // The level this scene races, with its index and kind; null without a player or settings.
  const levelSettingsSO* CurrentLevel(int32_t& _index, bool& _random) const;
  void MakeMoneyKillCoins();
  void MakeCarPool(const levelSettingsSO& _level);
  void LayGroup(const std::string& _prefab, int32_t _size, float _spacing, float _start, float _lateral);
  void FlyCoin(eng::GameObject& _coin, eng::GameObject& _hero, eng::Vec3 _position);
  float HeroDistance() const;
  float TrackWidth() const;
  eng::Routine ChangeCarSpeed(float _amount, float _time, std::function<void()> _callback);
  eng::Routine PunchCarBack(float _distance, float _time, std::function<void()> _callback);
  // The running hit reactions of the car on the road, stopped when another takes its place.
  eng::RoutineHandle speedRoutine_;
  eng::RoutineHandle punchRoutine_;
  // Beaten rivals whose coins are flying and whose money is not paid yet.
  int moneyKillOwed_ = 0;
};

#pragma once
#include <functional>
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
}
class enemyView;
class gameplaySettingsSO;
class hapticManager;
class heroView;
class levelManager;
struct nitroLevelContainer;
struct weaponLevelContainer;
class playerManager;
class raceSystem;
class uiManager;

// The hero in the race: makes the hero's bike for the race, keeps its place
// as a distance along the track spline plus a lateral shift, turns steering
// into shift, runs the nitro budget, the camera effects, traffic hits,
// pickups and the fight with the nearest rival, and tells the race
// controller when the finish is reached. The hero view animates; this decides.
class heroRaceSystem : public eng::Component, public iBaseGameElement {
 public:
  levelManager* lm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  hapticManager* hm = nullptr;
  uiManager* um = nullptr;

  heroView* myHero = nullptr;
  // Fight and ride tuning: the gameplay settings' sections, handed in by the scene.
  raceFightContainer fight;
  raceRideContainer ride;

  raceSystem* mySystem = nullptr;
  eng::Spline* mySpline = nullptr;
  std::vector<enemyView*> myEnemies;
  float accelerationSpeed = 4.f;
  float tapTargetSpeed = 0.f;
  float startTapSpeed = 0.f;
  float curTapSpeed = 0.f;
  float startMoveSpeed = 0.f;
  float moveSpeed = 0.f;
  float curSpeed = 0.f;
  float curNitro = 0.f;
  float curHealth = 0.f;
  float distance = 0.f;
  float shift = 0.f;
  bool straightTrack = false;
  int raceMoneyReward = 0;
  float startShift = 0.f;
  bool isMooving = false;
  bool noNitro = false;
  bool nitroReset = false;
  bool inBattle = false;
  bool blockBattle = false;
  bool punchHit = false;
  bool nitroCamAccelerate = false;
  float nitroCamAccTimer = 0.f;
  float handTimer = 0.f;
  float handDelay = 0.f;
  float moneyDeactivateTimer = 0.f;
  float finishDistance = 0.f;
  int enemyNumber = -1;
  // Traffic contacts over this race: a car running into the hero, and the
  // hero running into a car (head-on or from behind).
  int carHitHeroCount = 0;
  int heroHitCarCount = 0;
  // Set at the finish: the win panel has read the race's takings, so nothing
  // more is collected (a pickup past the line stays on the road).
  bool takingsClosed = false;

  static constexpr float kStartDistance = 100.f;

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::actors; }
  void update() override;

  // From the race controller.
  void Init();
  void ActivateRace();
  void ActivateReadyAnimations();
  void ActivateTapCam();
  void SetTapTargetSpeed(float _speed, bool _cam);
  void StartRace(float _moveSpeed, float _tapSpeed);
  void StartTouch();
  void UpdateTouch(float _prog);
  void SetDeltaInputBikeRotation(float _prog);
  void MakeTap();
  void IncreaseNitro(float _amount);
  void ActivateFinish();

  // From the hero view's contacts and animation events.
  void GetNitroReward();
  void GetMoneyReward();
  void HeadCarHit(float _distance, float _time, std::function<void()> _callback);
  void BackCarHit(float _time, std::function<void()> _callback);
  void CamShake(float _time, float _strength);
  void CamShakeTween(float _time, float _strength, int _vibro);
  void MakeHit();
  void NoMoreNitro(bool _carHit);

  // From the track system and the rivals.
  void GetMoneyKillReward();
  void GetHit(float _amount, float _shift, float _dist);
  void WinBattle();
  void ResetNitro();

  // One frame of the hero's race; update() calls it with the frame time.
  void RaceStep(float _dt);
  // Progress 0..1 of every racer towards the finish, the hero first.
  std::vector<float> GetAllUnitProgress() const;
  void ActivateBattle(bool _active, int _enemyNumb);
  void CheckForBattle();
  void NitroRestored();
  void SetPositionOnPath(float _dt, bool _snap);
  void CalculateAttackDelay(bool _start);
  // Health at the start of a fight: the scene's base plus the helmet's bonus.
  float FightHealth() const;

 private:
  const nitroLevelContainer& Nitro() const;
  const weaponLevelContainer& Weapon() const;
  enemyView* CurrentRival() const;
  void RaceRules(float _dt);
  void NitroRules(float _dt);
  void AutoKick(float _dt);
  void FinishRules(float _dt);
  void PublishDebug();
  void RunOutOfNitro();
  void PayMoney(float _modifier);
  // ActivateTapCam, but only while this system still exists.
  std::function<void()> TapCamCallback();
  // The race camera's lens with any running shake stopped, or null.
  eng::GameObject* ShakeLens();

  eng::Routine PunchBack(float _distance, float _time, std::function<void()> _callback);
  eng::Routine NitroCamAcceleration(float _time);
  eng::Routine MoneyDeactivation();
  eng::Routine NitroSmoothReset(float _time);

  eng::RoutineHandle moneyRoutine_;
  eng::RoutineHandle resetRoutine_;
};

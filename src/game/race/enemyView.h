#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/updateOrder.h"

namespace eng {
class Animator;
class BipedIK;
class Collider;
class Engine;
class GameObject;
class Image;
class MeshRenderer;
class ParticleSystem;
class Spline;
class Trail;
}  // namespace eng
class gameplaySettingsSO;
class carView;
class heroRaceSystem;
class playerManager;
class raceSystem;
class raceTrackSystem;
struct characterSettingsSO;
struct enemyContainer;

// A rival rider on its bike: its own small race (start, run with a late
// braking drop, fights with the hero, finish), its nitro, lane changes
// around traffic, pushes from contacts and automatic kicks; and the look of
// all that (colours, taps, lean, wobble, kicks, the crash and the recovery).
class enemyView : public eng::Component {
 public:
  enum class RunState { startRun = 0, run = 1, attack = 2, finish = 3 };

  // ---- Scene references, set on the template ----
  const characterSettingsSO* mySettings = nullptr;
  eng::Animator* myAnim = nullptr;
  eng::BipedIK* myIK = nullptr;
  eng::GameObject* bodyObj = nullptr;   // the bike body that leans and wobbles
  eng::GameObject* mainBack = nullptr;  // rear assembly (wobble)
  eng::GameObject* mainFront = nullptr; // front assembly (wobble, the part that flies off in a crash)
  eng::GameObject* riderObj = nullptr;  // the rider, limp in a crash
  std::vector<eng::GameObject*> wheelsObj;
  std::vector<eng::MeshRenderer*> colorRenderer;  // painted in the rival's colour
  eng::GameObject* healthObj = nullptr;
  eng::Image* healthFillImage = nullptr;
  eng::GameObject* hitParticleObj = nullptr;
  std::vector<eng::GameObject*> exhaustPuffs;
  std::vector<eng::Trail*> myTrails;
  eng::GameObject* leftWeaponParent = nullptr;
  eng::GameObject* rightWeaponParent = nullptr;
  eng::ParticleSystem* wheelSmokeParticle = nullptr;
  eng::GameObject* meshParent = nullptr;        // the whole visible bike: leans and yaws in a turn
  eng::GameObject* steerWheelParent = nullptr;  // the handlebar
  eng::GameObject* steerHandParent = nullptr;   // the rider's hands on it
  eng::GameObject* bodyIk = nullptr;            // the solver's body target
  eng::GameObject* headIK = nullptr;            // the solver's head target
  eng::GameObject* rightFootIKObj = nullptr;    // the right foot's solver target, on the road at the start
  eng::GameObject* rightFootRidePoint = nullptr;
  // Makes the hand weapon of a weapon level (an empty object for bare fists).
  std::function<eng::GameObject&(eng::Engine&, int32_t)> weaponBuilder;

  // ---- Race ----
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  std::string name;
  float maxTargetSpeed = 0.f;
  float minBreakSpeed = 0.f;
  float breakTargetSpeed = 0.f;
  int32_t engineLevel = 0;
  int32_t nitroLevel = 0;
  int32_t helmetLevel = 0;
  int32_t weaponLevel = 0;
  float startHealth = 0.f;
  float speedBreakDelay = 0.f;
  float speedBreakMin = 0.f;
  float attackDelayModificator = 1.f;
  float attackStartDelay = 0.f;
  float attackDelayRandom = 0.f;
  float attackDamageModificator = 1.f;
  float hitShiftAmount = 5.f;
  float hitDistanceAmount = 5.f;
  float nitroReduceModificator = 1.f;
  float maxSpeed = 0.f;
  eng::Spline* mySpline = nullptr;
  heroRaceSystem* heroSystem = nullptr;
  raceTrackSystem* trackSystem = nullptr;
  raceSystem* myRaceSystem = nullptr;
  float targetSpeed = 0.f;
  float curSpeed = 0.f;
  float curNitro = 0.f;
  float curHealth = 0.f;
  float distance = 0.f;
  float targetShift = 0.f;
  float shift = 0.f;
  float distanceShift = 0.f;
  float tapTargetSpeed = 0.f;
  float randomTapTime = 1.f;
  float tapTimer = 0.f;
  float shiftCheckTimer = 0.f;
  float breakTimer = 0.f;
  float handTimer = 0.f;
  float handDelay = 0.f;
  bool inTap = false;
  bool inRace = false;
  bool inBreak = false;
  bool inHandShot = false;
  bool noNitro = false;
  int tapCount = 0;
  bool inPush = false;
  bool inTurn = false;
  bool punchHit = false;
  int speedLevelDif = 0;
  float finishDistance = 0.f;
  float accelerationSpeed = 4.f;
  RunState myRunState = RunState::startRun;

  // The physics layer every rival's trigger is on; cars are on 8.
  static constexpr int kRiderLayer = 11;
  static constexpr int kCarLayer = 8;
  int updateOrder() const override { return gameOrder::views; }

  void update() override;
  void onTriggerEnter(eng::Collider& _other) override;
  void onDestroy() override;

  // From the enemy race system.
  void InitRace(playerManager* _pm, gameplaySettingsSO* _gs, eng::Spline* _spline, raceSystem* _raceSystem,
                float _distance);
  void SetEnemySettings(const enemyContainer& _record);
  void PreRaceTap(float _prog);
  void StartRace(float _heroSpeed);
  // From the hero system and the contacts.
  void ActivateBattle(bool _active);
  void GetHit(float _amount, float _shift, float _dist);
  void GetInPush(bool _loose, float _pushShift);
  // The kick's moment of impact.
  void AnimationShotEvent();

  // One frame of the rival's race; update() calls it with the frame time.
  void RaceStep(float _dt);
  void NoMoreNitro();
  void NitroRestored();
  void CheckForShift();
  bool CheckToAvoidCar();
  void HeadCarHit(float _distance, float _time);
  void LooseBattle();
  void DelayLoose();
  // Beaten in a fight and not yet out of it (until the delayed loss).
  bool IsBeaten() const { return beaten_; }
  void CalculateAttackDelay(bool _start);
  void PlaceOnTrack(float _dt, bool _snap);
  // The random lane check with its random step already drawn.
  void ShiftLane(float _step);
  // Half-width of the road the lanes keep within.
  float TrackWidth() const;
  // Full fight health: the record's base plus the helmet's.
  float FullHealth() const;

  // ---- The look's state ----
  eng::Vec3 startBodyIkPos{0.f}, startHeadIkPos{0.f}, startParentPos{0.f}, startAnimPos{0.f};
  eng::Vec3 targetBodyEul{0.f}, targetParentPos{0.f}, targetBodyIkPos{0.f}, targetFrontEul{0.f};
  eng::Vec3 targetBackWheelEul{0.f};
  bool wheelRotate = false;
  bool suspension = false;    // the tap bounce runs
  bool acceleration = false;  // it leans in (false: it returns)
  bool rotDirection = false;  // the side of the next front twist
  int calcCount = 0;
  eng::Vec2 mainStartPos{0.f}, animStartPos{0.f};

  // The look.
  void PrepareLook();
  void ArmRider();
  void TapAnimation();
  void CalculateTargets(float _prog);
  void SetDeltaInputBikeRotation(float _prog);
  bool Crashed() const { return crashed_; }
  void DropCrashParts();
  void ColorEnemy(const eng::Color& _color);
  void ActivateTrails(bool _active);
  void ActivateRidePose();
  void TurnBike(bool _left, float _time, float _prog);
  void WagBike(float _time, float _angle);
  void MakeLeftHandKick();
  void MakeRightHandKick();
  void HealthUpdate();
  void ShowHealth(bool _active);
  void Crash();
  void DelayLooseRecover();

  static constexpr float kKickLandTime = 0.35f;
  static constexpr float kKickTime = 0.7f;
  static constexpr float kLooseDelay = 0.5f;
  static constexpr float kRecoverDelay = 2.5f;

 private:
  void TapStep(float _dt);
  void RunStep(float _dt);
  void AttackStep(float _dt);
  void FinishStep(float _dt);
  void NitroStep(float _dt);
  void HitByRival(enemyView& _other);
  void HitByCar(carView& _car);
  float HeroDistance() const;
  float HeroShift() const;
  void StartKick(bool _left);
  void FinKick(bool _left);
  void LandKick();
  void SetKickWeights(bool _left, bool _rest);
  void ShowExhaustPuff();
  void WarnOnce(const std::string& _what);
  eng::GameObject* RiderRoot() const;
  eng::GameObject* RiderBody() const;

  eng::Routine PushShift(float _pushShift, float _time);
  eng::Routine PunchBack(float _distance, float _time);
  eng::Routine TimeSmoothChange(float _targetTime, float _time);
  eng::Routine TurnRoutine(bool _left, float _time, float _prog);
  eng::Routine WagRoutine(float _time, float _angle);
  eng::Routine Acceleration(float _increaseSpeed, float _reduceSpeed, bool _frontMode);
  eng::Routine WheelsRotate(bool _stopSpeed);
  eng::Routine ObjActivateForTime(eng::GameObject* _obj, float _time);

  // A hero kick that ends the rival's health must not pay the win twice
  // while the fight is still winding down.
  bool beaten_ = false;
  // Whichever of the clip event and the timed call comes first lands the kick.
  bool kickLanded_ = false;
  // A slow motion cut short by the scene ending must not slow the next one.
  bool inSlowMotion_ = false;
  // The crash sends the front and the rider off on their own; the recovery
  // brings them home to the parents they left.
  bool crashed_ = false;
  eng::Ref<eng::GameObject> frontHome_, riderHome_, flyingFront_, limpRider_;
  // The weights a kick takes away and gives back.
  float restHandWeight_[2] = {1.f, 1.f};
  float restHeadWeight_ = 1.f;
  int32_t shownWeaponLevel_ = -2;
  std::set<std::string> told_;
};

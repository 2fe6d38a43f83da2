/*
 * Animates the bike through a race from state that lives in public fields, because free helper
 * functions beside the race and combat methods work on it too. InitRace stores the managers and
 * the rest poses, and steering and the camera phases build on them afterwards. The camera phases
 * rewrite camStartPoint and camEndPoint, then move camPoint between the two, so a phase depends on
 * the one before it. Trigger contacts are sorted by layer, animated here and reported to
 * myHeroRaceSystem.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/Callbacks.h"
#include "game/hero/WheelPivots.h"

namespace eng {
class Collider;
class Transform;
class Animator;
class BipedIK;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Trail;
}  // namespace eng
class characterView;
class gameplaySettingsSO;
class hapticManager;
class heroRaceSystem;
class playerManager;
struct characterSettingsSO;

// The hero on its bike: the component on the root of every bike template. It
// never decides game state; its callers pass speeds, progress and flags and it
// animates the bike, the rider, the effects and the small canvas over the bike.
// This file pair holds the data and the lobby presentation (labels, upgrade
// slots, part bump, back weapon, money readout); the ride motion and the race
// live beside it in files of their own.
class heroView : public eng::Component {
 public:
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  hapticManager* hm = nullptr;
  // May be null: PreRaceTap then takes its tap speeds from a default-constructed settings object.
  const characterSettingsSO* mySettings = nullptr;
  characterView* myCharacter = nullptr;
  eng::Animator* myAnim = nullptr;
  eng::Animator* pivotAnim = nullptr;
  eng::GameObject* mainBack = nullptr;
  eng::GameObject* mainFront = nullptr;
  eng::GameObject* bodyObj = nullptr;
  eng::GameObject* rightHandPivot = nullptr;
  eng::GameObject* frontPivot = nullptr;
  eng::GameObject* bodyIk = nullptr;
  eng::GameObject* headIK = nullptr;
  // Order matters: frontPivot trails the first entry in CorrectWheelsToRoad.
  std::vector<eng::GameObject*> wheelsObj;
  std::vector<WheelPivots> wheelsPivots;
  std::vector<eng::Trail*> myTrails;
  eng::GameObject* animPointsPivot = nullptr;
  eng::GameObject* camPoint = nullptr;
  eng::GameObject* lookPoint = nullptr;
  eng::GameObject* racePoint = nullptr;
  eng::GameObject* raceLookPoint = nullptr;
  eng::ParticleSystem* windParticle = nullptr;
  eng::ParticleSystem* wheelSmokeParticle = nullptr;
  eng::ParticleSystem* raceSmokeParticle = nullptr;
  eng::ParticleSystem* contantSmokeParticle = nullptr;
  eng::ParticleSystem* detailParticle = nullptr;
  std::vector<eng::ParticleSystem*> moneyEmitParticle;
  eng::GameObject* hitParticleObj = nullptr;
  eng::ParticleSystem* raceNitro = nullptr;
  eng::ParticleSystem* lobbyNitro = nullptr;
  std::vector<eng::GameObject*> engineSmokeParticle;
  eng::GameObject* canvasObj = nullptr;
  eng::Text* moneySpeedText = nullptr;
  eng::Text* engineText = nullptr;
  eng::Text* nitroText = nullptr;
  eng::Text* weaponText = nullptr;
  eng::GameObject* engineUIObj = nullptr;
  eng::GameObject* nitroUIObj = nullptr;
  eng::GameObject* weaponUIObj = nullptr;
  eng::GameObject* bikeUpgradeContainer = nullptr;
  eng::Template bikeUpgradePrefab;
  eng::Template bikeUpgradeIconPrefab;
  eng::GameObject* healthObj = nullptr;
  eng::Image* healthFillImage = nullptr;
  eng::GameObject* meshParent = nullptr;
  eng::GameObject* steerWheelParent = nullptr;
  eng::GameObject* steerHandParent = nullptr;
  bool rayFrontSuspension = false;
  eng::GameObject* frontWheelSuspension = nullptr;
  eng::GameObject* frontWheelStartPoint = nullptr;
  eng::GameObject* bitaLeft = nullptr;
  eng::GameObject* bitaLeftContainer = nullptr;
  eng::GameObject* bitaRight = nullptr;
  eng::GameObject* bitaRightContainer = nullptr;
  eng::GameObject* bitaBackContainer = nullptr;
  eng::GameObject* moneyEffect = nullptr;
  eng::GameObject* rightFootIKObj = nullptr;
  eng::GameObject* rightFootRidePoint = nullptr;
  eng::BipedIK* myIK = nullptr;
  // Null outside a race; contacts are then ignored and GetShift returns 0.
  heroRaceSystem* myHeroRaceSystem = nullptr;
  std::vector<eng::Image*> bikeUpgradeImages;
  eng::Image* bikeIconUpgradeImage = nullptr;
  bool upgradesImagesActive = false;
  eng::Vec3 camStartPoint{0.f};
  eng::Vec3 camEndPoint{0.f};
  eng::Vec3 startRightFootIkPoint{0.f};
  eng::Vec3 startRightFootIkEuler{0.f};
  float maxSpeed = 0.f;
  // Latch for the Acceleration routine: PreRaceTap starts one only when this is false, so quick
  // taps do not stack routines on the same bike.
  bool suspension = false;
  bool acceleration = false;
  bool handSuspension = false;
  bool handAcceleration = false;
  bool breaking = false;
  bool breakingBack = false;
  bool lobbyNitroActive = false;
  bool lobbyNitroForward = false;
  bool rotDirection = false;
  bool inPush = false;
  bool noNitro = false;
  bool raceNitroActive = false;
  // One latch for both hands, so a left kick also blocks a right one until the kick ends.
  bool inHandShot = false;
  bool inBattle = false;
  bool footIsDown = false;
  eng::Vec3 targetBodyEul{0.f};
  eng::Vec3 targetParentPos{0.f};
  eng::Vec3 targetBodyIkPos{0.f};
  eng::Vec3 targetFrontEul{0.f};
  eng::Vec3 targetBackWheelEul{0.f};
  eng::Vec3 targetHandPivotEul{0.f};
  float targetSpeed = 0.f;
  float tapTargetSpeed = 0.f;
  eng::Vec3 neutralBodyEul{0.f};
  eng::Vec3 neutralParentPos{0.f};
  eng::Vec3 neuntralBodyIkPos{0.f};
  eng::Vec3 neutralBackWeelEul{0.f};
  eng::Vec3 startBodyIkPos{0.f};
  // Steering offsets are added to this recorded rest place, not to the current one, so they cannot
  // build up from frame to frame.
  eng::Vec3 startHeadIkPos{0.f};
  eng::Vec3 startParentPos{0.f};
  eng::Vec3 startAnimPos{0.f};
  eng::Vec3 startHandPivotEul{0.f};
  eng::RoutineHandle wheelCor;
  bool wheelRotate = false;
  bool nitroCamMove = false;
  bool firstTouch = false;
  int32_t calcCount = 0;
  // Kept apart from the emitter so that ActivateRaceWind(true) can restore the rate; set it before
  // that call, as ActivateRace does.
  float raceWindAmount = 0.f;
  int32_t spawnedWeapon = -1;
  eng::GameObject* backWeaponObj = nullptr;
  // Destroyed and created again by InitRace, so do not hold this pointer across races.
  eng::GameObject* leftWeaponObj = nullptr;
  eng::GameObject* rightWeaponObj = nullptr;
  int32_t curUpgradeLevel = 0;
  eng::TweenHandle camRotateTween;
  eng::Vec3 startRaySuspensionPOs{0.f};

  // Lobby presentation.
  void InitLobby(playerManager* _playerManager, gameplaySettingsSO* _gameplaySettings, hapticManager* _hapticManager);
  void UpdateDetailsView();
  void GetDetail();
  void UpdateBikeProgress(const myCallback& _callback);
  void UpdateLobbyWeapon();
  void SetMoneySpeed(float _speed);
  void SetFirstTouch() { firstTouch = true; }

  // Lobby ride motion, called every lobby frame (MakeTap per accepted tap).
  void SetTargetSpeed(float _speed);
  void SetMoveSpeed(float _speed);
  void CalulateCamPoint(float _prog);
  void MakeTap();
  void SetBackWheelRotation(bool _noNitro);
  // Shared with the race: the lean targets, the body lean and the wheel spin.
  void CalculateTargets(float _prog);
  eng::Routine Acceleration(float _increaseSpeed, float _reduceSpeed, float _speedProg, bool _blockPosition);
  eng::Routine WheelsRotate(bool _stopSpeed);

  // Race motion and cameras.
  void InitRace(heroRaceSystem* _heroRaceSystem, eng::Transform* _camTransform, playerManager* _playerManager,
                gameplaySettingsSO* _gameplaySettings, hapticManager* _hapticManager);
  void ActivateReadyAnimations();
  // Sets the range UpdateTargetSpeed moves in: from the camera's place to 5 units nearer the look
  // point. With the camera at z -8 and the look point at z 0 on one axis, the end is z -3.
  void ActivateTapCam();
  // Expects the end points from ActivateTapCam. Half of maxSpeed puts the camera midway; the speed
  // is also kept for the smoke rate of the next PreRaceTap.
  void UpdateTargetSpeed(float _speed);
  void PreRaceTap();
  void ActivateRace();
  void ActivateRaceWind(bool _active);
  void ActivateContantSmoke(bool _active);
  void SetRaceWindAmount(float _amount);
  // The smoke puff starts on each call if the pool has one, even while nitroCamMove holds the
  // camera still.
  void UpdateCamPoint(float _prog);
  // Makes the present place camEndPoint and pulls back 5 units to the new camStartPoint, so
  // progress 1 brings the camera home. UpdateCamPoint may move it only after one real-time second,
  // or it would fight the pull-back tween. Without a camPoint the callback runs at once, so the
  // caller is not left waiting.
  void ActivateNitroCam(std::function<void()> _callback);
  void ActivateWinCam(float _amount, float _time);
  void ActivateFinish();
  // Call it every frame, as each call covers only part of the way to the pose. A _prog of 0.5 maps
  // to 0.75 between the negative and positive limits, which is half the full angle, and turns on
  // trails and smoke.
  void SetDeltaInputBikeRotation(float _prog);
  // The angle grows from 5 to 10 degrees over a shift of 10, so a shift of 5 wags by 7.5, negated
  // for left.
  void ActivateWagBike(bool _left, float _deltaShift);
  void CorrectWheelsToRoad();
  void ActivateRaceSmoke(bool _active);
  void RightFootIKActivation(bool _active);
  void DelRightFoot() { RightFootIKActivation(true); }
  void DeactivateNitroCam() { nitroCamMove = false; }
  void DelNitroCam() { nitroCamMove = true; }
  void FinReadyAnims();
  // For a _time of 0.5 s the rear peaks at 0.175 s and rests from 0.35 s, while the front starts
  // at 0.15 s, peaks at 0.325 s and rests at 0.5 s.
  eng::Routine WagBike(float _time, float _angle);
  eng::Routine TurnBike(bool _left, float _time, float _prog);
  void SetSteelAndMeshRotation(eng::Vec3 _mesh, eng::Vec3 _steel);
  eng::GameObject* GetCamPoint() const { return camPoint; }
  eng::GameObject* GetLookPoint() const { return lookPoint; }

  // Race combat and contacts.
  void MakeLeftHandKick();
  // Frees this hand's grip, fades both arms' solver weights and shows the weapon; a 0.7 s timer
  // then calls FinRightKick to undo it.
  void MakeRightHandKick();
  void ActivateBattle(bool _active);
  void HealthUpdate(float _startHealth, float _curHealth);
  // With _shift 4 and the hero at 1 the difference is positive, so the wag angle is -7 degrees.
  void GetHit(float _shift);
  void AnimationShotEvent();
  void FinLeftKick();
  void FinRightKick();
  void FinScaleLeftBita();
  void FinScaleRightBita();
  // Runs on scaled game time, unlike the kick timer. The solver is checked again after each wait
  // because it may be destroyed meanwhile; a _time of zero or less applies the end weights at
  // once.
  eng::Routine SmoothBodyIkActivation(bool _active, float _time);
  void GetNitroReward();
  void GetMoneyReward();
  // Handed to the race system as the callback of a car hit, through a reference that does nothing
  // once this view is gone.
  void FinPunch();
  void GetInPush(bool _loose, float _pushShift);
  float GetShift() const;
  void onTriggerEnter(eng::Collider& _other) override;

  // Physics layers the race contacts tell apart.
  static constexpr int kCarLayer = 8;
  static constexpr int kNitroLayer = 9;
  static constexpr int kRiderLayer = 11;
  static constexpr int kMoneyLayer = 14;

  // Shared with the ride and the race.
  void SetCharacterValues();
  void ActivateTrails(bool _active);
  // Can return null; the race callers then skip the puff.
  eng::GameObject* GetParticleFromPool() const;
  eng::Routine ObjActivateForTime(eng::GameObject* _obj, float _time);
  void ActivateBikeProgressImages(bool _active, bool _smooth);
  eng::Routine SmoothImageTransparent(std::vector<eng::Image*> _images, eng::Image* _icon, float _target, float _time);
  void DelayUpgradeImageDeactivation();
  void ActivateMoneyEffect();

 private:
  void GenerateUpgradeUI();
  void ColorUpgradeImages();
  eng::Routine BlinkUpgradeImage(eng::Ref<eng::Image> _image, int32_t _count, float _step, myCallback _callback);
  void SetUpgradeAlpha(float _alpha);
  // InitRace calls this only after storing pm and gs, and ActivateTapCam checks both first; keep
  // that order.
  float DetailsMaxSpeed() const;
  void WarnMissingReferences();
  void SetFrontSuspensionFromRaycast();
  eng::Routine HandAcceleration();
  eng::Routine LobbyNitroAction();
  float TopSpeedCap() const;
  void SetEmission(eng::ParticleSystem* _system, float _rate);

  // One fade of the slots at a time: a show during a running hide would
  // otherwise be undone by the hide's last frames.
  eng::RoutineHandle fadeRoutine_;
  // The body's scale before a bump, so a part added mid-bump returns to it.
  eng::TweenHandle bumpTween_;
  eng::Vec3 bumpRestScale_{1.f};
};

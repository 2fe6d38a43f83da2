#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/core/Roles.h"
#include "game/core/updateOrder.h"

class eventManager;
class gameplaySettingsSO;
class hapticManager;
class inputManager;
class levelManager;
class playerManager;
class racePhysicsHeroView;
class racePhysicsSystem;
class uiManager;

// The hero side of the physics race: turns taps into a start speed during
// the tap phase and drags into a wanted lane and a steering value during the
// race, and feeds the speedometer and the race line. The bike itself is the
// physics hero view; this only decides what it is asked to do.
class racePhysicalHeroSystem : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  gameplaySettingsSO* gs = nullptr;
  levelManager* lm = nullptr;
  playerManager* pm = nullptr;
  eventManager* em = nullptr;
  hapticManager* hm = nullptr;
  uiManager* um = nullptr;

  racePhysicsHeroView* myHero = nullptr;
  racePhysicsSystem* mySystem = nullptr;
  bool inputIsActive = false;
  bool pressed = false;
  float unpressTimer = 0.f;
  bool bigSwipe = false;
  bool holdBalance = false;
  bool inSwipeTutor = false;
  bool noNitro = false;
  eng::Vec2 startTouch{0.f};
  eng::Vec2 dragTouch{0.f};
  eng::Vec2 raznica{0.f};
  int32_t curTouchId = -1;
  eng::Vec2 startDeltaTouch{0.f};
  eng::Vec2 deltaRaznica{0.f};
  eng::Vec3 startPos{0.f};
  eng::Vec3 targetPos{0.f};
  float targetSpeed = 0.f;
  float curSpeed = 0.f;
  float followSpeed = 0.f;
  float breakSpeed = 0.f;
  float targetNitro = 0.f;
  float deltaProg = 0.f;
  // The speed the bike was started at, for the HUD and the checks.
  float startSpeed = 0.f;
  // How far the tap phase filled the start speed, 0..1, fixed at the start;
  // the level record reports it as the race's tap progress.
  float tapSpeedProg = 0.f;

  static constexpr float kNoTapStartSpeed = 20.f;
  static constexpr float kFirstEngineTopStart = 30.f;
  static constexpr float kLastEngineTopStart = 60.f;
  static constexpr float kLaneReach = 12.f;
  static constexpr float kLaneLimit = 8.f;

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::actors; }
  void update() override;
  void onDestroy() override;

  // From the race controller.
  void Init();
  void ActivateRace();
  void ActivateTapCam();
  void StartRace();
  void ActivateReadyAnimations();
  void ActivateFinish();
  // Kept so both race controllers answer the same calls; nothing to do here.
  void GenerateHero() {}
  void DeactivateBlockBattle() {}
  void CamShakeTween(float, float, int) {}

  // Touch listeners.
  void StartTouch(eng::Vec2 _position);
  void TouchUpdate(eng::Vec2 _position);
  void StopTouch(eng::Vec2 _position);
  void StartMultyTouch(eng::Vec2 _position, int32_t _id);
  void UpdateMultyTouch(eng::Vec2 _position, int32_t _id);
  void StopMultyTouch(int32_t _id);

  // One frame of the hero's rules; update() calls it with the frame time.
  void RaceStep(float _dt);
  // The start speed the tap phase has built so far.
  float StartSpeed() const;
  // Top of the tap phase: the fitted engine's and wheels' speed caps.
  float MaxTap() const;
  // What the speedometer shows: the start speed being built, then the bike's own.
  float ShownSpeed() const;

 private:
  bool MultiTouch() const;
  void UpdateInput(bool _value);
  void FitModel();
  void TapPhaseTap();
  void TapPhaseStep(float _dt);
  void SteerStep(float _dt);
  void FeedHud();
  void ChaseDeltaTouch(eng::Vec2 _position);
  bool Racing() const;
  bool InTapPhase() const;
};

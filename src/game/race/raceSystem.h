#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/Roles.h"
#include "game/progress/levelSettingsSO.h"
#include "game/core/updateOrder.h"

namespace eng {
class Camera;
class ChaseCamera;
class Spline;
}  // namespace eng
class enemyRaceSystem;
class enemyView;
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class heroRaceSystem;
class heroView;
class inputManager;
class playerManager;
class raceTrackSystem;
class uiManager;

// The race controller: runs one race from the switch into race mode to the
// finish. It owns the state machine (wait, ready, speedTap, race, finish),
// turns touches into taps and steering drags, computes the start speed from
// the tap phase, raises the hint, win and level events and decides the
// hero's place. The hero, the track and the rivals are three sibling systems
// it drives in a fixed order.
class raceSystem : public eng::Component, public iBaseGameElement {
 public:
  enum class State { wait = 0, ready = 1, speedTap = 2, race = 3, finish = 4 };

  inputManager* im = nullptr;
  uiManager* um = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  hapticManager* hm = nullptr;
  eventManager* em = nullptr;

  eng::Camera* myRaceCam = nullptr;
  eng::ChaseCamera* myChaseCam = nullptr;
  heroRaceSystem* myHeroSystem = nullptr;
  enemyRaceSystem* myEnemySystem = nullptr;
  raceTrackSystem* myTrackSystem = nullptr;
  // The track is a straight line; after the finish the hero slows to a stop.
  bool useStraightSpline = false;
  // Lateral half-width of the road in shift units; 0 in the scene means 3.
  float trackWidth = 0.f;
  // Times the hero ran out of nitro in this race.
  int noNitroCount = 0;
  // Start speed built in the tap phase, 0..1.
  float tapSpeedProg = 0.f;
  bool pressed = false;
  int curTouchId = -1;
  eng::Vec2 startTouch{0.f};
  eng::Vec2 startDeltaTouch{0.f};
  eng::Vec2 dragTouch{0.f};
  eng::Vec2 raznica{0.f};
  eng::Vec2 deltaRaznica{0.f};
  float deltaProg = 0.f;
  bool inputIsActive = false;
  float unpressTimer = 0.f;
  bool inMultyTutor = false;
  bool inSwipeTutor = false;
  bool noNitro = false;
  float targetSpeed = 0.f;
  float targetNitro = 0.f;
  float curSpeed = 0.f;
  float followSpeed = 0.f;
  float breakSpeed = 0.f;
  eng::TweenHandle readyDelayTween;
  levelSettingsSO curLevel;
  State myState = State::wait;

  static constexpr float kDefaultTrackWidth = 3.f;
  static constexpr float kReadyTime = 6.f;
  static constexpr float kTapPhaseTime = 4.5f;
  static constexpr float kSwipeHintDelay = 0.3f;
  static constexpr float kSkipDelay = 0.25f;
  static constexpr float kNoTapStartSpeed = 20.f;

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::control; }
  void update() override;
  void onDestroy() override;

  // From the level manager.
  void Init();
  void ActivateRace(bool _active);
  int GetLevelReward() const;
  const std::vector<enemyView*>& GetEnemies() const;
  heroView* GetHero() const;

  // Queries of the other race systems and the HUD.
  eng::Camera* GetCamera() const { return myRaceCam; }
  eng::ChaseCamera* GetChaseCam() const { return myChaseCam; }
  heroRaceSystem* GerHeroSystem() const { return myHeroSystem; }
  raceTrackSystem* GetTrackSystem() const { return myTrackSystem; }
  float GetFinishDistance() const;
  float GetHeroDistance() const;
  eng::Spline* GetSpline() const;

  // Forwarders the hero system calls every frame.
  void SetUISpeed(float _speed, float _nitro);
  void SetUiRaceLine(const std::vector<float>& _progs);
  void NoMoreNitro(bool _active);

  void SetState(State _state);
  // The hero's 0-based place (0 = first); also takes the level record.
  int GetPlayerPlace();
  // The level record of the player's current race (random level first).
  const levelSettingsSO* CurrentLevel() const;

  // Touch listeners.
  void StartTouch(eng::Vec2 _position);
  void TouchUpdate(eng::Vec2 _position);
  void StopTouch(eng::Vec2 _position);
  void StartMultyTouch(eng::Vec2 _position, int _id);
  void UpdateMultyTouch(eng::Vec2 _position, int _id);
  void StopMultyTouch(int _id);
  void UpdateInput(bool _value);

  // One frame of the race's own rules; update() calls it with the frame time.
  void RaceStep(float _dt);
  void SkipReady();
  // The hero's start speed from the tap phase's target speed.
  float StartSpeed() const;
  // Top of the tap phase: the fitted engine's and wheels' speed caps.
  float MaxTap() const;

 private:
  void EnterRace();
  void EnterFinish();
  void TapPhaseStep(float _dt);
  void LeanStep(float _dt);
  bool MultiTouch() const;
  void DropLostFinger();
  void CheckLevelIndex() const;
  void CheckFinishOnTrack() const;
  void RequestSkip();
  void TapPhaseTap();
  void RefillTap();
  void BeginSteer(eng::Vec2 _position);
  void Steer(eng::Vec2 _position);
};

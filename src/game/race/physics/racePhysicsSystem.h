#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/Roles.h"

namespace eng {
class Camera;
class ChaseCamera;
}  // namespace eng
class eventManager;
class inputManager;
class levelManager;
class racePhysicalHeroSystem;
class uiManager;

// The controller of the physics race: the same states and camera
// choreography as the spline race (a ready orbit a touch can skip, a timed
// tap phase, the race), with the bike a physics body on a straight road and
// no rivals. The race ends at a finish line across the road; the lone rider
// wins it, and the win panel pays and goes on as after any race.
class racePhysicsSystem : public eng::Component, public iBaseGameElement {
 public:
  enum class State { wait = 0, ready = 1, speedTap = 2, race = 3, finish = 4 };

  uiManager* um = nullptr;
  eventManager* em = nullptr;
  inputManager* im = nullptr;
  levelManager* lm = nullptr;

  racePhysicalHeroSystem* myHeroSystem = nullptr;
  eng::Camera* myRaceCam = nullptr;
  eng::ChaseCamera* myChaseCam = nullptr;
  State myState = State::wait;
  bool inputIsActive = false;
  bool inMultyTutor = false;
  bool inSwipeTutor = false;
  eng::TweenHandle readyDelayTween;
  // Where the grid and the finish line cross the road (world Z).
  float startLine = 100.f;
  float finishLine = 1600.f;

  static constexpr float kReadyTime = 6.f;
  static constexpr float kTapPhaseTime = 4.5f;
  static constexpr float kSkipDelay = 0.25f;
  static constexpr float kRaceHintDelay = 0.3f;
  static constexpr float kChaseTime = 0.05f;

  void injectFields(Injector& in) override;
  void update() override;
  void onDestroy() override;

  void Init();
  void ActivateRace(bool _active);
  void SetState(State _state);
  void StartTouch(eng::Vec2 _position);
  eng::Camera* GetCamera() const { return myRaceCam; }
  eng::ChaseCamera* GetChaseCam() const { return myChaseCam; }
  // How far the hero is from the grid to the finish, 0..1.
  float HeroProgress() const;
  // One frame of the race's own rules; update() calls it.
  void RaceStep();

 private:
  void EnterReady();
  void EnterTapPhase();
  void EnterRace();
  void EnterFinish();
  void AnnounceWin();
  void UpdateInput(bool _value);
  void SkipReady();
};

#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/Roles.h"
#include "game/progress/raceTuning.h"
#include "game/race/physics/timeTrial.h"
#include "game/core/updateOrder.h"

namespace eng {
class Camera;
class ChaseCamera;
}  // namespace eng
class eventManager;
class inputManager;
class gameplaySettingsSO;
class levelManager;
class racePhysicalHeroSystem;
class uiManager;

// Something on the physics race's road that the bike meets by riding over
// it: a nitro canister (a burst of speed) or a kerb block (a jolt that slows
// the bike). Each is met once a race.
class physicsRoadMark : public eng::Component {
 public:
  enum class Kind { boost, kerb };
  Kind kind = Kind::boost;
  // Half its reach across (x) and along (z) the road, the bike's own size included.
  eng::Vec2 reach{1.2f, 1.2f};
  bool met = false;
};

// The controller of the physics race: the same states and camera
// choreography as the spline race (a ready orbit a touch can skip, a timed
// tap phase, the race), with the bike a physics body on a straight road. Its
// goal is a time trial: the level's rivals ride as ghosts on the race line,
// the clock shows the time ridden, the time to beat and the place the times
// give, and canisters on the road speed the bike up while kerb blocks slow
// it. The finish line gives the place by time (a race dragging on past the
// slowest ghost is called off, last); the win panel pays it, and only the
// first place moves the main level on, as after a spline race.
class racePhysicsSystem : public eng::Component, public iBaseGameElement {
 public:
  enum class State { wait = 0, ready = 1, speedTap = 2, race = 3, finish = 4 };

  uiManager* um = nullptr;
  eventManager* em = nullptr;
  inputManager* im = nullptr;
  levelManager* lm = nullptr;
  gameplaySettingsSO* gs = nullptr;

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

  // The canisters and kerb blocks on the road (the content lays them).
  std::vector<eng::Ref<physicsRoadMark>> roadMarks;
  // This race's time trial, set up as the race opens.
  timeTrial trial;
  float raceTime = 0.f;
  // The bike's top speed from the tap phase, before canisters and kerbs.
  float baseSpeed = 0.f;
  float boostLeft = 0.f, kerbLeft = 0.f;
  int boostsTaken = 0, kerbsHit = 0;
  // Set at the line: the place (0 = first) and the time; calledOff when the
  // race ran out of time instead.
  int finishPlace = -1;
  float finishTime = 0.f;
  bool calledOff = false;

  static const char* StateName(State s);

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::control; }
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
  // The race line: the hero, then the ghosts, fastest first.
  std::vector<float> LineProgress() const;
  // The hero's place by the times now (0 = first).
  int PlaceNow() const;
  // One frame of the race's own rules; update() calls it.
  void RaceStep();

 private:
  // The road marks' effects from the settings (the shipped ones without them).
  const physicsRaceContainer& Marks() const;
  void EnterReady();
  void EnterTapPhase();
  void EnterRace();
  void EnterFinish();
  void AnnounceResult();
  void SetUpTrial();
  void MeetRoadMarks();
  void ApplySpeed(float _dt);
  void FeedClock();
  void UpdateInput(bool _value);
  void SkipReady();
};

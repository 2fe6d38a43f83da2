/*
 * Runs the physics race as a state machine: SetState stores the new state and runs its entry step,
 * and unscaled timers, a touch or the frame step ask for the next one. ActivateRace builds the
 * time trial and clears the last result before the ready state opens. RaceStep works only in the
 * race state, where it advances raceTime, meets the road marks, sets the hero's target speed and
 * settles the place. finishPlace is the shared sign that the result is fixed: while it is -1 the
 * clock and place are live, afterwards they hold at finishTime.
 */
#include "game/race/physics/racePhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/BankSounds.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Payloads.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/physics/racePhysicsHeroView.h"
#include "game/race/raceRewardPrefab.h"
#include "game/race/raceSystem.h"
#include "game/ui/inputManager.h"
#include "game/ui/raceClockPanelUI.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/uiManager.h"

namespace {

// Three numbers at a step of 1.5 come to 4.5, the same as kTapPhaseTime, so the countdown and the
// tap phase have to be retuned together.
constexpr int kCountDownNumbers = 3;
constexpr float kCountDownStep = 1.5f;
// A kerb block jolts the bike as a kick does.
constexpr float kKerbWag = 0.4f;
constexpr float kKerbWagAngle = 15.f;

}  // namespace

const char* racePhysicsSystem::StateName(State s) {
  switch (s) {
    case racePhysicsSystem::State::wait: return "wait";
    case racePhysicsSystem::State::ready: return "ready";
    case racePhysicsSystem::State::speedTap: return "speedTap";
    case racePhysicsSystem::State::race: return "race";
    case racePhysicsSystem::State::finish: return "finish";
  }
  return "unknown";
}

void racePhysicsSystem::injectFields(Injector& in) {
  in(um);
  in(em);
  in(im);
  in(lm);
  in(gs);
}

// The input manager's listener is bound to this object, so it has to be removed before the object
// goes.
void racePhysicsSystem::onDestroy() {
  if (inputIsActive) UpdateInput(false);
}

void racePhysicsSystem::Init() {
  if (myHeroSystem) myHeroSystem->Init();
}

void racePhysicsSystem::ActivateRace(bool _active) {
  if (!_active) {
    SetState(State::wait);
    return;
  }
  if (myHeroSystem) myHeroSystem->ActivateRace();
  SetUpTrial();
  SetState(State::ready);
}

void racePhysicsSystem::SetUpTrial() {
  raceSystem* levels = ENG_EXPECT(lm) ? lm->GetRaceSystem() : nullptr;
  const levelSettingsSO* level = levels ? levels->CurrentLevel() : nullptr;
  timeTrial::paceScale scale;
  // With no settings, or a range that is empty or reversed, the paceScale defaults of 45 to 95
  // stay in place.
  if (ENG_EXPECT(gs) && gs->raceHeroSppenMax > gs->raceHeroSpeedMin) {
    scale.splineSlowest = gs->raceHeroSpeedMin;
    scale.splineFastest = gs->raceHeroSppenMax;
  }
  scale.physicsSlowest = racePhysicalHeroSystem::kFirstEngineTopStart;
  scale.physicsFastest = racePhysicalHeroSystem::kLastEngineTopStart;
  scale.slowestRide = racePhysicalHeroSystem::kNoTapStartSpeed;
  // On the paceScale defaults, a rival with a top speed of 80 and a brake speed of 60 cruises at
  // 70, halfway from 45 to 95. It therefore rides halfway from 30 to 60, at 45, and over the
  // default road of 1500 its time is 1.5 + 1500 / 45, about 34.8 seconds.
  trial = level ? timeTrial(*level, scale, finishLine - startLine) : timeTrial();
  if (!level) engine().log().warning("racePhysicsSystem: no race level record; the time trial has no rivals to beat");
  raceTime = baseSpeed = boostLeft = kerbLeft = finishTime = 0.f;
  boostsTaken = kerbsHit = 0;
  // RaceStep ends the race as soon as finishPlace is 0 or more, so a place left from an earlier
  // race would finish the new one on its first frame.
  finishPlace = -1;
  calledOff = false;
  for (auto& mark : roadMarks)
    if (mark) {
      // A canister without a raceRewardPrefab is switched off when it is met, so both the flag and
      // the object have to be restored for the next race.
      mark->met = false;
      mark->gameObject().setActive(true);
    }
  if (ENG_EXPECT(um)) {
    // The race line carries the hero and the ghosts; the card says what the race is.
    if (ENG_EXPECT(um->raceLinePanel)) um->raceLinePanel->Init(1 + trial.Ghosts());
    um->raceCardLine = trial.Ghosts() > 0 ? "Time trial: beat " + raceClockPanelUI::Clock(trial.TimeToBeat()) + " to win"
                                          : "Time trial: ride to the line";
    if (um->raceClockPanel) um->raceClockPanel->Show(false);
  }
}

std::vector<float> racePhysicsSystem::LineProgress() const {
  std::vector<float> out{HeroProgress()};
  // Once the place is settled the ghosts are read at finishTime, so the race line agrees with the
  // announced result.
  const float t = finishPlace >= 0 ? finishTime : raceTime;
  for (float p : trial.GhostProgress(t)) out.push_back(p);
  return out;
}

int racePhysicsSystem::PlaceNow() const {
  if (finishPlace >= 0) return finishPlace;
  // PlaceAt counts only ghosts strictly ahead, so a hero level with a ghost takes the better
  // place.
  return trial.PlaceAt(HeroProgress(), raceTime);
}

float racePhysicsSystem::HeroProgress() const {
  const racePhysicsHeroView* hero = myHeroSystem ? myHeroSystem->myHero : nullptr;
  // Only world Z counts, not the position across the road: with the default lines at 100 and 1600,
  // a hero at Z 850 is at (850 - 100) / 1500 = 0.5.
  return hero ? eng::inverseLerp(startLine, finishLine, hero->transform().position().z) : 0.f;
}

// ---- States ----

void racePhysicsSystem::SetState(State _state) {
  // Stored before the entry step runs, so that code called from that step, such as listeners to
  // the win event, already sees the new state.
  myState = _state;
  engine().log().info(std::string("RACE PHYS SET STATE ") + StateName(_state));
  switch (_state) {
    case State::wait:
      // A race left early must not leave its skip listener behind.
      UpdateInput(false);
      // Only the ready delay has a handle to cancel. The tap phase's delay still fires after an
      // early exit and is stopped by its own state check.
      readyDelayTween.kill();
      if (ENG_EXPECT(um) && um->raceClockPanel) um->raceClockPanel->Show(false);
      break;
    case State::ready: EnterReady(); break;
    case State::speedTap: EnterTapPhase(); break;
    case State::race: EnterRace(); break;
    case State::finish: EnterFinish(); break;
  }
}

void racePhysicsSystem::EnterReady() {
  if (myHeroSystem) myHeroSystem->ActivateReadyAnimations();
  if (ENG_EXPECT(um)) {
    um->SetMoneyUpdate(0.f);
    um->ActivateSpeed(false, false, false);
  }
  UpdateInput(true);
  // The handle is kept so that SkipReady and the wait state can cancel the delay. The unscaled
  // clock keeps its length independent of the game's time scale.
  readyDelayTween = engine().tweens().delayedCall(
      kReadyTime,
      [this] {
        if (myState == State::ready) SetState(State::speedTap);
      },
      eng::TweenClock::Unscaled, aliveFlag());
}

void racePhysicsSystem::EnterTapPhase() {
  // When the ready delay runs out by itself the skip listener is still attached and is removed
  // here. After SkipReady it is already gone and this call does nothing.
  UpdateInput(false);
  if (myChaseCam) myChaseCam->followTime = kChaseTime;
  if (myHeroSystem) myHeroSystem->ActivateTapCam();
  if (ENG_EXPECT(um)) {
    um->ActivateSpeed(true, false, false);
    um->ActivateReadyTimer(kCountDownNumbers, kCountDownStep);
  }
  inMultyTutor = true;
  if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::multyHand);
  engine().tweens().delayedCall(
      kTapPhaseTime,
      [this] {
        if (myState == State::speedTap) SetState(State::race);
      },
      eng::TweenClock::Unscaled, aliveFlag());
}

void racePhysicsSystem::EnterRace() {
  if (inMultyTutor) {
    inMultyTutor = false;
    if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::multyHand);
  }
  if (myChaseCam) myChaseCam->followTime = kChaseTime;
  if (myHeroSystem) myHeroSystem->StartRace();
  // Nothing waits on it here; the spline race shows its swipe hint at this moment.
  engine().tweens().delayedCall(kRaceHintDelay, [] {}, eng::TweenClock::Unscaled, aliveFlag());
  if (ENG_EXPECT(um)) {
    um->ActivateRaceLine(true);
    um->ActivateRace(true);
  }
  raceTime = 0.f;
  // Read after StartRace and kept for the whole race. ApplySpeed works from this figure every
  // frame, so boosts and kerbs do not compound on an already changed targetSpeed.
  baseSpeed = myHeroSystem && myHeroSystem->myHero ? myHeroSystem->myHero->targetSpeed : 0.f;
  if (ENG_EXPECT(um) && um->raceClockPanel) um->raceClockPanel->Show(true);
  FeedClock();
}

void racePhysicsSystem::EnterFinish() {
  CloseRaceHud(um, em, inMultyTutor, inSwipeTutor);
  if (ENG_EXPECT(um) && um->raceClockPanel) um->raceClockPanel->Show(false);
  if (myHeroSystem) myHeroSystem->ActivateFinish();
  AnnounceResult();
}

void racePhysicsSystem::AnnounceResult() {
  if (finishPlace < 0) {
    // Finished by other means than the line or the clock: read the times now.
    finishTime = raceTime;
    finishPlace = trial.FinishPlace(raceTime);
  }
  // Places are counted from 0 in the code and from 1 in the log: finishPlace 1 with three ghosts
  // is logged as "place 2 of 4".
  engine().log().info("PHYSICS RACE " + std::string(calledOff ? "CALLED OFF" : "FINISHED") + " time " +
                      raceClockPanelUI::Clock(finishTime) + " to beat " + raceClockPanelUI::Clock(trial.TimeToBeat()) +
                      " place " + std::to_string(finishPlace + 1) + " of " + std::to_string(trial.Ghosts() + 1));
  if (!ENG_EXPECT(em)) return;
  raceSystem* levels = ENG_EXPECT(lm) ? lm->GetRaceSystem() : nullptr;
  if (!levels) {
    // The win panel asks the spline race for the level's reward; without it
    // nothing can be paid, so the rider goes back to the lobby unpaid.
    engine().log().error("racePhysicsSystem: no race level record in the scene; the finish pays nothing");
    em->InvokeEvent(EventTypes::GO_LOBBY);
    return;
  }
  // raceSystem::GetLevelReward pays from curLevel, which the spline race refreshes in
  // GetPlayerPlace. That call is not made on this path, so the record is copied here, before the
  // win event goes out.
  if (const levelSettingsSO* level = levels->CurrentLevel()) levels->curLevel = *level;
  // The reward is asked for on the win event, before the main level moves on.
  em->InvokeEvent(EventTypes::ACTIVATE_WIN_RACE, static_cast<int32_t>(finishPlace));
  if (finishPlace == 0) em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
}

// ---- Every frame ----

void racePhysicsSystem::update() { RaceStep(); }

void racePhysicsSystem::RaceStep() {
  if (myState != State::race) return;
  const float dt = engine().time().deltaTime();
  // Time moves first, then the marks, then the speed, so a mark met in this frame already changes
  // the target speed in this frame.
  raceTime += dt;
  MeetRoadMarks();
  ApplySpeed(dt);
  // The line is tested before the cut-off, so a bike that crosses it in the very frame the time
  // runs out still gets its place by time.
  if (HeroProgress() >= 1.f) {
    finishTime = raceTime;
    finishPlace = trial.FinishPlace(raceTime);
  } else if (raceTime > trial.CutOff()) {
    // The ghosts are all in long since: the race is called off, last.
    calledOff = true;
    finishTime = raceTime;
    // The ghost count is the last place counted from 0: with three ghosts it is 3, fourth of four.
    finishPlace = trial.Ghosts();
  }
  // Fed before the state changes, so the clock's last figures are the settled time and place;
  // EnterFinish then hides the panel.
  FeedClock();
  if (finishPlace >= 0) SetState(State::finish);
}

void racePhysicsSystem::MeetRoadMarks() {
  racePhysicsHeroView* hero = myHeroSystem ? myHeroSystem->myHero : nullptr;
  if (!hero) return;
  const eng::Vec3 at = hero->transform().position();
  for (auto& ref : roadMarks) {
    physicsRoadMark* mark = ref.get();
    if (!mark || mark->met || !mark->gameObject().activeInHierarchy()) continue;
    const eng::Vec3 p = mark->transform().position();
    // A box test on the road plane, with reach as half sizes and its y used for Z. At the default
    // reach of 1.2, a bike 1.0 to the side and 1.2 short of the centre still meets the mark, since
    // the edge counts. Height is ignored.
    if (std::fabs(at.x - p.x) > mark->reach.x || std::fabs(at.z - p.z) > mark->reach.y) continue;
    mark->met = true;
    if (mark->kind == physicsRoadMark::Kind::boost) {
      ++boostsTaken;
      // A second canister restarts the full time and does not add to what is left; kerbs do the
      // same with kerbLeft.
      boostLeft = Marks().boostTime;
      hero->startRoutine(hero->ActivateTrailsOnTime(Marks().boostTime));
      eng::playSfx(engine().audio(), eng::Sfx::nitroBurn);
      if (auto* reward = mark->gameObject().getComponent<raceRewardPrefab>())
        reward->GetReward(hero->transform());
      else
        mark->gameObject().setActive(false);
    } else {
      ++kerbsHit;
      kerbLeft = Marks().kerbTime;
      hero->startRoutine(hero->WagBike(kKerbWag, kKerbWagAngle));
      eng::playSfx(engine().audio(), eng::Sfx::kickHit);
    }
  }
}

const physicsRaceContainer& racePhysicsSystem::Marks() const {
  // Default-built effects stand in when there are no settings. The object is static because the
  // method returns a reference that must outlive the call.
  static const physicsRaceContainer shipped;
  return gs ? gs->physicsRace : shipped;
}

void racePhysicsSystem::ApplySpeed(float _dt) {
  racePhysicsHeroView* hero = myHeroSystem ? myHeroSystem->myHero : nullptr;
  if (!hero) return;
  boostLeft = std::max(boostLeft - _dt, 0.f);
  kerbLeft = std::max(kerbLeft - _dt, 0.f);
  float factor = 1.f;
  // The two effects multiply when they overlap: with a boost factor of 1.5 and a kerb factor of
  // 0.6, a base speed of 40 becomes 36. When both timers reach 0 the factor is 1 and the base
  // speed returns.
  if (boostLeft > 0.f) factor *= Marks().boostFactor;
  if (kerbLeft > 0.f) factor *= Marks().kerbFactor;
  hero->targetSpeed = baseSpeed * factor;
}

void racePhysicsSystem::FeedClock() {
  if (!ENG_EXPECT(um) || !um->raceClockPanel) return;
  um->raceClockPanel->SetClock(finishPlace >= 0 ? finishTime : raceTime, trial.TimeToBeat(), PlaceNow(),
                               trial.Ghosts() + 1);
}

// ---- Skipping the ready orbit ----

void racePhysicsSystem::UpdateInput(bool _value) {
  // inputIsActive mirrors the subscription, so a repeated call can neither add the listener twice
  // nor remove it twice.
  if (!ENG_EXPECT(im) || _value == inputIsActive) return;
  inputIsActive = _value;
  const auto start = touchListener::bind(this, &racePhysicsSystem::StartTouch);
  if (_value)
    im->OnStartTouch.add(start);
  else
    im->OnStartTouch.remove(start);
}

// A touch does not change the state itself: it asks for the black screen and lets SkipReady follow
// after kSkipDelay, 0.25 seconds. A second touch within that time schedules another SkipReady,
// which finds the ready state already left and returns.
void racePhysicsSystem::StartTouch(eng::Vec2) {
  if (myState != State::ready) return;
  auto request = std::make_shared<blackScreenActivationContainer>();
  request->toBlack = true;
  request->top = true;
  request->loop = true;
  request->time = 0.6f;
  request->amount = 1.1f;
  if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::UI_BLACKSCREEN, request);
  engine().tweens().delayedCall(kSkipDelay, [this] { SkipReady(); }, eng::TweenClock::Unscaled, aliveFlag());
}

void racePhysicsSystem::SkipReady() {
  if (myState != State::ready) return;
  readyDelayTween.kill();
  if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::STOP_RACE_UI_TEXT);
  UpdateInput(false);
  SetState(State::speedTap);
}

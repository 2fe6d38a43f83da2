/*
 * Drives the one-rider physics race as a state machine: SetState stores a state and runs its entry
 * step, which starts the timer that leads to the next one. Ready gives way to the tap phase by
 * timer or by a touch, the tap phase gives way to the race by timer, and a per-frame check ends
 * the race once the hero's progress reaches 1. Delayed callbacks that change the state test it
 * first, because the race may have moved on while they waited. The finish borrows the spline
 * race's level record so that the win can be paid.
 */
#include "game/race/physics/racePhysicsSystem.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Payloads.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/physics/racePhysicsHeroView.h"
#include "game/race/raceSystem.h"
#include "game/ui/inputManager.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/uiManager.h"

namespace {

// Three numbers of 1.5 s add up to 4.5 s, the same as kTapPhaseTime; a change to one needs a
// matching change to the other.
constexpr int kCountDownNumbers = 3;
constexpr float kCountDownStep = 1.5f;

const char* stateName(racePhysicsSystem::State s) {
  switch (s) {
    case racePhysicsSystem::State::wait: return "wait";
    case racePhysicsSystem::State::ready: return "ready";
    case racePhysicsSystem::State::speedTap: return "speedTap";
    case racePhysicsSystem::State::race: return "race";
    case racePhysicsSystem::State::finish: return "finish";
  }
  return "unknown";
}

}  // namespace

void racePhysicsSystem::injectFields(Injector& in) {
  in(um);
  in(em);
  in(im);
  in(lm);
}

void racePhysicsSystem::onDestroy() {
  // The touch listener is bound to this object, so it has to go before the object does.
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
  // The hero system is activated before the ready state is entered, since EnterReady calls its
  // ready animations.
  if (myHeroSystem) myHeroSystem->ActivateRace();
  // The race line shows the lone rider, not the level's rivals.
  if (um && um->raceLinePanel) um->raceLinePanel->Init(1);
  SetState(State::ready);
}

// With the default lines at 100 and 1600, a hero at z = 850 is 750 / 1500 = 0.5 of the way.
// Without a hero the result is 0, so the race cannot reach its finish.
float racePhysicsSystem::HeroProgress() const {
  const racePhysicsHeroView* hero = myHeroSystem ? myHeroSystem->myHero : nullptr;
  return hero ? eng::inverseLerp(startLine, finishLine, hero->transform().position().z) : 0.f;
}

// ---- States ----

void racePhysicsSystem::SetState(State _state) {
  myState = _state;
  engine().log().info(std::string("RACE PHYS SET STATE ") + stateName(_state));
  switch (_state) {
    case State::wait:
      // A race left early must not leave its skip listener behind.
      UpdateInput(false);
      // The callback's own state check is not enough here: a race started again within six seconds
      // is back in ready, and the old timer would cut its orbit short.
      readyDelayTween.kill();
      break;
    case State::ready: EnterReady(); break;
    case State::speedTap: EnterTapPhase(); break;
    case State::race: EnterRace(); break;
    case State::finish: EnterFinish(); break;
  }
}

void racePhysicsSystem::EnterReady() {
  if (myHeroSystem) myHeroSystem->ActivateReadyAnimations();
  if (um) {
    um->SetMoneyUpdate(0.f);
    um->ActivateSpeed(false, false, false);
  }
  UpdateInput(true);
  readyDelayTween = engine().tweens().delayedCall(
      kReadyTime,
      [this] {
        if (myState == State::ready) SetState(State::speedTap);
      },
      eng::TweenClock::Unscaled, aliveFlag());
}

void racePhysicsSystem::EnterTapPhase() {
  // After a skip the listener is already gone and this returns at once; when the ready timer ran
  // out, this is where it is removed.
  UpdateInput(false);
  if (myChaseCam) myChaseCam->followTime = kChaseTime;
  if (myHeroSystem) myHeroSystem->ActivateTapCam();
  if (um) {
    um->ActivateSpeed(true, false, false);
    um->ActivateReadyTimer(kCountDownNumbers, kCountDownStep);
  }
  inMultyTutor = true;
  if (em) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::multyHand);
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
    if (em) em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::multyHand);
  }
  if (myChaseCam) myChaseCam->followTime = kChaseTime;
  if (myHeroSystem) myHeroSystem->StartRace();
  // Nothing waits on it here; the spline race shows its swipe hint at this moment.
  engine().tweens().delayedCall(kRaceHintDelay, [] {}, eng::TweenClock::Unscaled, aliveFlag());
  if (um) {
    um->ActivateRaceLine(true);
    um->ActivateRace(true);
  }
}

void racePhysicsSystem::EnterFinish() {
  CloseRaceHud(um, em, inMultyTutor, inSwipeTutor);
  if (myHeroSystem) myHeroSystem->ActivateFinish();
  AnnounceWin();
}

void racePhysicsSystem::AnnounceWin() {
  if (!em) return;
  raceSystem* levels = lm ? lm->GetRaceSystem() : nullptr;
  if (!levels) {
    // The win panel asks the spline race for the level's reward; without it
    // nothing can be paid, so the rider goes back to the lobby unpaid.
    engine().log().error("racePhysicsSystem: no race level record in the scene; the finish pays nothing");
    em->InvokeEvent(EventTypes::GO_LOBBY);
    return;
  }
  // GetLevelReward works from curLevel, which a spline race fills in GetPlayerPlace; that is not
  // called here, so the record is copied directly.
  if (const levelSettingsSO* level = levels->CurrentLevel()) levels->curLevel = *level;
  // Alone on the road, the hero finishes first.
  em->InvokeEvent(EventTypes::ACTIVATE_WIN_RACE, static_cast<int32_t>(0));
  em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
}

// ---- Every frame ----

void racePhysicsSystem::update() { RaceStep(); }

void racePhysicsSystem::RaceStep() {
  if (myState == State::race && HeroProgress() >= 1.f) SetState(State::finish);
}

// ---- Skipping the ready orbit ----

void racePhysicsSystem::UpdateInput(bool _value) {
  // An unchanged value returns early, so the listener is not added twice. Without an input manager
  // the flag stays as it was.
  if (!im || _value == inputIsActive) return;
  inputIsActive = _value;
  const auto start = touchListener::bind(this, &racePhysicsSystem::StartTouch);
  if (_value)
    im->OnStartTouch.add(start);
  else
    im->OnStartTouch.remove(start);
}

void racePhysicsSystem::StartTouch(eng::Vec2) {
  if (myState != State::ready) return;
  auto request = std::make_shared<blackScreenActivationContainer>();
  request->toBlack = true;
  request->top = true;
  request->loop = true;
  request->time = 0.6f;
  request->amount = 1.1f;
  if (em) em->InvokeEvent(EventTypes::UI_BLACKSCREEN, request);
  // Several touches within the 0.25 s each queue a skip; the first one moves the state to speedTap
  // and the others return in SkipReady.
  engine().tweens().delayedCall(kSkipDelay, [this] { SkipReady(); }, eng::TweenClock::Unscaled, aliveFlag());
}

void racePhysicsSystem::SkipReady() {
  if (myState != State::ready) return;
  readyDelayTween.kill();
  if (em) em->InvokeEvent(EventTypes::STOP_RACE_UI_TEXT);
  UpdateInput(false);
  SetState(State::speedTap);
}

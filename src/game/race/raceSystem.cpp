/*
 * Runs the spline race: its states, the player's touches, and the figures passed between the
 * track, rival and hero systems and the UI. ActivateRace opens the ready state; a timer or a touch
 * leads to the tap phase, where taps build targetSpeed, and EnterRace turns that into the start
 * speed. During the race the touch handlers steer the hero through a drag, while RaceStep handles
 * lost fingers, the bike's lean and the idle hints. SetState(State::finish) closes the race, ranks
 * the hero by distance and announces the place. Init must come before the rest, as it sets up the
 * three systems in order.
 */
#include "game/race/raceSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "engine/spline/Spline.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Payloads.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/merge/moneyPanelUI.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/money.h"
#include "game/progress/playerManager.h"
#include "game/race/enemyRaceSystem.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/speedomentrUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/uiManager.h"

namespace {

// The idle limits are compared with unpressTimer, which grows by the frame time while no finger
// steers and goes back to 0 on a touch.
constexpr float kTapFollowBreak = 12.f;
constexpr float kTapHintIdle = 1.f;
constexpr float kSwipeHintIdle = 3.f;
constexpr float kRefillHintIdle = 0.5f;
constexpr float kChaseFollow = 0.05f;
constexpr float kChaseFollowNoNitro = 0.1f;
// Three numbers at a step of 1.5 make 4.5 in all; the tap phase itself is timed separately by
// kTapPhaseTime.
constexpr int kCountDownNumbers = 3;
constexpr float kCountDownStep = 1.5f;

}  // namespace

void raceSystem::injectFields(Injector& in) {
  in(im);
  in(um);
  in(gs);
  in(pm);
  in(hm);
  in(em);
}

void raceSystem::onDestroy() {
  if (inputIsActive) UpdateInput(false);
}

// ---- Level manager ----

void raceSystem::Init() {
  // A width of 0 means none was set, so the default is used. This comes before the systems' Init
  // so they can already read the final width.
  if (trackWidth == 0.f) trackWidth = kDefaultTrackWidth;
  // The rivals must exist before the hero system takes their list.
  if (myTrackSystem) myTrackSystem->Init();
  if (myEnemySystem) myEnemySystem->Init();
  if (myHeroSystem) myHeroSystem->Init();
  // A missing system is reported once here, and the calls elsewhere simply skip it.
  if (!myTrackSystem || !myEnemySystem || !myHeroSystem)
    engine().log().error("raceSystem: the scene lacks the track, rival or hero system; the race cannot run");
  CheckLevelIndex();
  CheckFinishOnTrack();
  curTouchId = -1;
}

// Only warns; the choice of level stays with the settings' GetCurrentLevel. The index counts from
// 0 and the message from 1: index 5 in a list of five is reported as level 6 past the 5.
void raceSystem::CheckLevelIndex() const {
  if (!ENG_EXPECT(gs && pm)) return;
  const bool random = pm->racesRandomLevel();
  const int32_t index = pm->raceLevelIndex();
  const auto count = static_cast<int32_t>((random ? gs->randomRaceLevels : gs->mainRaceLevels).size());
  if (index < count) return;
  engine().log().warning(std::string(random ? "RANDOM" : "MAIN") + " RACE LEVEL " + std::to_string(index + 1) +
                         " IS PAST THE " + std::to_string(count) + " OF THE LIST; THE LAST ONE IS RACED");
}

void raceSystem::CheckFinishOnTrack() const {
  eng::Spline* spline = GetSpline();
  // A closed track has no end to run past. A spline can only come from myTrackSystem, so past this
  // check the pointer is known to be set for the write below.
  if (!spline || spline->curve.closed()) return;
  const float length = spline->length();
  if (!(GetFinishDistance() > length)) return;
  // Past the end an open track wraps to its start: the riders would jump back.
  engine().log().warning("FINISH AT " + std::to_string(eng::roundHalfEven(GetFinishDistance())) +
                         " IS PAST THE TRACK'S END AT " + std::to_string(eng::roundHalfEven(length)) +
                         "; THE FINISH IS MOVED TO THE END");
  myTrackSystem->finishCoef = 1.f;
}

// The track's bonus rewards are generated after the hero and rivals are activated and before the
// ready state opens. The tap speed starts from 0 and the nitro gauge from the amount of the
// player's nitro level.
void raceSystem::ActivateRace(bool _active) {
  if (!_active) {
    SetState(State::wait);
    return;
  }
  if (myHeroSystem) myHeroSystem->ActivateRace();
  if (myEnemySystem) myEnemySystem->ActivateRace();
  if (myTrackSystem) myTrackSystem->GenerateBonusRewards();
  SetState(State::ready);
  targetSpeed = 0.f;
  targetNitro = ENG_EXPECT(gs && pm) ? gs->GetNitroByLevel(pm->nitroLevel()).nitroAmount : 0.f;
}

// The pointer refers to the settings' own record, or is null without settings or player data.
// GetPlayerPlace copies the record so that the reward can still be read after the main level has
// moved on.
const levelSettingsSO* raceSystem::CurrentLevel() const {
  if (!gs || !pm) return nullptr;
  return &gs->GetCurrentLevel(pm->raceLevelIndex(), pm->racesRandomLevel());
}

int raceSystem::GetLevelReward() const {
  // An empty modifier table gives 0 for the whole reward and also keeps the index of the last
  // entry from becoming -1.
  if (!ENG_EXPECT(gs && pm) || gs->raceMoneyRewardDetailCountModifier.empty()) return 0;
  const auto last = static_cast<int32_t>(gs->raceMoneyRewardDetailCountModifier.size()) - 1;
  // Sums beyond the table use its last entry: with four modifiers a sum of 9 picks index 3, and a
  // negative sum picks index 0.
  const int32_t i = std::clamp(pm->GetSummaDetailsLevels(), 0, last);
  const int32_t levelPart =
      money::scaled(curLevel.raceMoneyReward, gs->raceMoneyRewardDetailCountModifier[static_cast<size_t>(i)]);
  return money::add(myHeroSystem ? myHeroSystem->raceMoneyReward : 0, levelPart);
}

const std::vector<enemyView*>& raceSystem::GetEnemies() const {
  // Returned by reference, so the empty list has to be static to outlive the call.
  static const std::vector<enemyView*> none;
  return myEnemySystem ? myEnemySystem->GetEnemies() : none;
}

heroView* raceSystem::GetHero() const { return myHeroSystem ? myHeroSystem->myHero : nullptr; }

float raceSystem::GetFinishDistance() const { return myTrackSystem ? myTrackSystem->GetFinishDistance() : 0.f; }

float raceSystem::GetHeroDistance() const { return myHeroSystem ? myHeroSystem->distance : 0.f; }

eng::Spline* raceSystem::GetSpline() const { return myTrackSystem ? myTrackSystem->GetRaceSpline() : nullptr; }

// ---- Forwarders ----

void raceSystem::SetUISpeed(float _speed, float _nitro) {
  if (um) um->SetSpeedUpdate(_speed, _nitro);
}

void raceSystem::SetUiRaceLine(const std::vector<float>& _progs) {
  if (um) um->UpdateRaceLine(_progs);
}

// Called with true when the nitro is gone and false when it is back. The flag also changes what a
// touch does: while it is set, StartTouch makes each touch in the race a refill tap.
void raceSystem::NoMoreNitro(bool _active) {
  noNitro = _active;
  if (_active) {
    // The flag is still recorded after the finish, but the hint, the camera change and the count
    // are left out.
    if (myState == State::finish) return;
    ++noNitroCount;
    if (myChaseCam) myChaseCam->followTime = kChaseFollowNoNitro;
    inMultyTutor = true;
    if (em) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::multyHand);
    if (um) um->SetNitroColor(true);
    return;
  }
  if (myChaseCam) myChaseCam->followTime = kChaseFollow;
  inMultyTutor = false;
  if (em) em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::multyHand);
  if (um) um->SetNitroColor(false);
}

// ---- Places ----

int raceSystem::GetPlayerPlace() {
  // Ranking also refreshes curLevel, which GetLevelReward reads, so this has to run before the win
  // event asks for the reward.
  if (const levelSettingsSO* level = CurrentLevel()) curLevel = *level;
  std::vector<std::pair<float, int>> racers;
  racers.emplace_back(GetHeroDistance(), -1);
  const std::vector<enemyView*>& rivals = GetEnemies();
  for (size_t i = 0; i < rivals.size(); ++i)
    racers.emplace_back(rivals[i] ? rivals[i]->distance : 0.f, static_cast<int>(i));
  std::stable_sort(racers.begin(), racers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Walk from the leader down: on equal distance the hero, listed first,
  // sorts first and so ranks behind every rival level with it.
  int place = 0;
  // With the hero at 500 and rivals at 620 and 500, the walk passes 620 as place 0 and the level
  // rival as place 1, and returns 2 for the hero.
  for (auto it = racers.rbegin(); it != racers.rend(); ++it, ++place)
    if (it->second == -1) return place;
  return place;
}

// ---- States ----

void raceSystem::SetState(State _state) {
  // Set before the entry step, because the code and callbacks that step starts compare against
  // myState.
  myState = _state;
  eng::TweenManager& tw = engine().tweens();
  const auto& owner = aliveFlag();
  switch (_state) {
    case State::wait:
      break;
    case State::ready:
      if (myHeroSystem) myHeroSystem->ActivateReadyAnimations();
      if (ENG_EXPECT(um)) {
        if (ENG_EXPECT(um->moneyPanelLobby)) um->moneyPanelLobby->UpdateMoney(0.f);
        um->ActivateSpeed(false, false, false);
      }
      // The listeners stay attached after the ready state, since the same touches serve the taps
      // and the steering.
      UpdateInput(true);
      // The handle lets SkipReady cancel the delay. The callback checks the state again in case
      // ready was left by another way.
      readyDelayTween = tw.delayedCall(
          kReadyTime,
          [this] {
            if (myState == State::ready) SetState(State::speedTap);
          },
          eng::TweenClock::Unscaled, owner);
      break;
    case State::speedTap:
      // Set again on entering the race as well, because NoMoreNitro(true) loosens the camera's
      // follow time to 0.1.
      if (myChaseCam) myChaseCam->followTime = kChaseFollow;
      if (myHeroSystem) myHeroSystem->ActivateTapCam();
      if (myEnemySystem) myEnemySystem->ActivateTapState();
      if (ENG_EXPECT(um)) {
        um->ActivateSpeed(true, false, false);
        um->ActivateReadyTimer(kCountDownNumbers, kCountDownStep);
      }
      inMultyTutor = true;
      if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::multyHand);
      tw.delayedCall(
          kTapPhaseTime,
          // A tap phase already left is not entered again.
          [this] {
            if (myState == State::speedTap) SetState(State::race);
          },
          eng::TweenClock::Unscaled, owner);
      break;
    case State::race:
      EnterRace();
      break;
    case State::finish:
      EnterFinish();
      break;
  }
}

void raceSystem::EnterRace() {
  if (inMultyTutor) {
    inMultyTutor = false;
    if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::multyHand);
  }
  if (myChaseCam) myChaseCam->followTime = kChaseFollow;
  // Worked out once, from the tap speed left at this moment, and given to both the hero and the
  // rivals so that they start from the same figure.
  const float moveSpeed = StartSpeed();
  if (myHeroSystem) myHeroSystem->StartRace(moveSpeed, targetSpeed);
  if (myEnemySystem) myEnemySystem->StartRace(moveSpeed);
  if (myTrackSystem) myTrackSystem->StartRace();
  engine().tweens().delayedCall(
      kSwipeHintDelay,
      [this] {
        inSwipeTutor = true;
        if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::raceSwipe);
      },
      eng::TweenClock::Unscaled, aliveFlag());
  if (ENG_EXPECT(um)) {
    um->ActivateRaceLine(true);
    if (ENG_EXPECT(um->speedPanel)) um->speedPanel->ActivateRace(true);
  }
}

void raceSystem::EnterFinish() {
  CloseRaceHud(um, em, inMultyTutor, inSwipeTutor);
  // The takings the win panel pays are those shown at the line: coins still
  // flying home are counted now, and nothing is collected after.
  if (myTrackSystem) myTrackSystem->SettleMoneyKill();
  if (myHeroSystem) myHeroSystem->takingsClosed = true;
  // The place is taken before the hero's finish is activated, from the distances as they stand at
  // the line.
  const int place = GetPlayerPlace();
  // The reward is asked for on the win event, before the main level moves on.
  if (em) em->InvokeEvent(EventTypes::ACTIVATE_WIN_RACE, static_cast<int32_t>(place));
  if (place == 0 && em) em->InvokeEvent(EventTypes::INCREASE_MAIN_LEVEL);
  if (myTrackSystem) myTrackSystem->KillCar();
  if (myHeroSystem) myHeroSystem->ActivateFinish();
}

float raceSystem::StartSpeed() const {
  if (!ENG_EXPECT(gs && pm)) return kNoTapStartSpeed;
  // The highest engine index, one less than the number of levels. Taking at least 1 first keeps
  // the unsigned subtraction from wrapping round on an empty list.
  const auto engines = static_cast<float>(std::max<size_t>(gs->myEngineLevels.size(), 1) - 1);
  const float levelSpeed = eng::lerp(gs->raceHeroSpeedMin, gs->raceHeroSppenMax,
                                     eng::inverseLerp(0.f, engines, static_cast<float>(pm->engineLevel())));
  // Taps choose a point between the no-tap speed and the engine's own speed. With 11 engine
  // levels, level 5 and a range of 45 to 95, the engine's speed is 70; a half-full tap gauge then
  // starts the race halfway from kNoTapStartSpeed to 70.
  return eng::lerp(kNoTapStartSpeed, levelSpeed, eng::inverseLerp(0.f, MaxTap(), targetSpeed));
}

float raceSystem::MaxTap() const {
  if (!ENG_EXPECT(gs && pm)) return 0.f;
  return gs->GetEngineSpeedByLevel(pm->engineLevel()).maxSpeed + gs->GetWheelSpeedByLevel(pm->wheelsLevel()).maxSpeed;
}

void raceSystem::SkipReady() {
  // The skip comes after a delay, in which the ready timer may already have opened the tap phase;
  // a late or repeated skip ends here.
  if (myState != State::ready) return;
  readyDelayTween.kill();
  if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::STOP_RACE_UI_TEXT);
  SetState(State::speedTap);
}

// ---- Every frame ----

void raceSystem::update() { RaceStep(engine().time().deltaTime()); }

void raceSystem::RaceStep(float _dt) {
  // Comes first so that the steps below do not treat a vanished finger as still pressing.
  DropLostFinger();
  if (myState == State::speedTap) TapPhaseStep(_dt);
  // The lean also runs after the finish, where LeanStep lets the bike straighten even with a
  // finger down.
  if (myState == State::race || myState == State::finish) LeanStep(_dt);
}

void raceSystem::TapPhaseStep(float _dt) {
  if (targetSpeed > 0.f && ENG_EXPECT(gs && pm)) {
    const float target = gs->GetEngineSpeedByLevel(pm->engineLevel()).speedReduce +
                         gs->GetWheelSpeedByLevel(pm->wheelsLevel()).speedReduce;
    // The slowdown itself builds up, as each tap sets breakSpeed back to 0. With a target of 10
    // and a frame of 0.02 seconds the blend is 0.24, so breakSpeed goes 0, 2.4, 4.22 and the speed
    // falls gently just after a tap.
    if (breakSpeed != target) breakSpeed = eng::lerp(breakSpeed, target, _dt * kTapFollowBreak);
    targetSpeed -= _dt * breakSpeed;
  }
  // The shown speed chases the tapped one at followSpeed, which the latest tap sets from the
  // engine and wheel levels.
  if (curSpeed != targetSpeed) curSpeed = eng::lerp(curSpeed, targetSpeed, _dt * followSpeed);
  if (myHeroSystem) myHeroSystem->SetTapTargetSpeed(targetSpeed, true);
  SetUISpeed(curSpeed, targetNitro);
  if (!pressed) {
    unpressTimer += _dt;
    if (unpressTimer > kTapHintIdle && !inMultyTutor) {
      inMultyTutor = true;
      if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::multyHand);
    }
  }
}

void raceSystem::LeanStep(float _dt) {
  // Clamped to 1 so that a long frame brings the drag exactly to zero and not past it to the other
  // side.
  const float recover = eng::clamp01(_dt * (ENG_EXPECT(gs) ? gs->raceDetlaTouchRecoverySpeed : 0.f));
  if ((myState == State::finish || !pressed) && deltaRaznica.x != 0.f) deltaRaznica += (-deltaRaznica) * recover;
  const float width = engine().screenSize().x;
  const float divider =
      ENG_EXPECT(gs) && gs->raceDeltaTouchScreenDivider != 0.f ? gs->raceDeltaTouchScreenDivider : 1.f;
  // Maps the drag to -1..1 over a part of the screen. With a width of 1000 and a divider of 4 the
  // range is -250 to 250, so a drag of 125 gives 0.75 and then 0.5. A divider of 0 is replaced by
  // 1 above to avoid dividing by it.
  deltaProg = eng::lerp(-1.f, 1.f, eng::inverseLerp(-width / divider, width / divider, deltaRaznica.x));
  if (myHeroSystem) myHeroSystem->SetDeltaInputBikeRotation(deltaProg);
  if (myState != State::race || pressed) return;
  unpressTimer += _dt;
  // Which hint appears depends on the nitro: the swipe hint after 3 idle seconds with nitro left,
  // the tap hint after 0.5 without. The flags keep a hint already up from being raised each frame.
  if (!noNitro && unpressTimer > kSwipeHintIdle && !inSwipeTutor) {
    inSwipeTutor = true;
    if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::raceSwipe);
  } else if (noNitro && unpressTimer > kRefillHintIdle && !inMultyTutor) {
    inMultyTutor = true;
    if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::multyHand);
  }
}

// ---- Touches ----

void raceSystem::UpdateInput(bool _value) {
  if (!ENG_EXPECT(im) || _value == inputIsActive) return;
  inputIsActive = _value;
  linkAllTouches(*im, this, _value);
}

bool raceSystem::MultiTouch() const { return ENG_EXPECT(gs) && gs->multyTouch; }

void raceSystem::DropLostFinger() {
  // A steering finger that vanished without a release (focus lost, a touch
  // cancelled, lifted off the screen's edge) must not keep the drag alive.
  if (!pressed) return;
  const eng::Input& in = engine().input();
  const bool lost = !engine().hasFocus() ||
                    (MultiTouch() ? in.touchById(curTouchId) == nullptr : !in.pointerHeld() && !in.pointerReleasedThisFrame());
  if (!lost) return;
  pressed = false;
  curTouchId = -1;
  // deltaRaznica is left alone here, so LeanStep eases the bike back from its present lean without
  // a jump.
  startTouch = dragTouch = raznica = eng::Vec2(0.f);
}

void raceSystem::StartTouch(eng::Vec2 _position) {
  unpressTimer = 0.f;
  switch (myState) {
    case State::ready:
      RequestSkip();
      return;
    case State::speedTap:
      if (!MultiTouch()) TapPhaseTap();
      return;
    case State::race:
      // Comes before the pressed check, so the player can refill with a second finger while the
      // first one steers.
      if (noNitro) RefillTap();
      if (pressed) return;
      // On main level 0 a touch does not dismiss the swipe hint; it stays up for a player's first
      // race.
      if (ENG_EXPECT(pm) && pm->mainLevel() > 0 && inSwipeTutor) {
        inSwipeTutor = false;
        if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::raceSwipe);
      }
      // In multi-touch mode StartMultyTouch begins the drag, since only it knows the finger's id.
      if (!MultiTouch()) BeginSteer(_position);
      return;
    default:
      return;
  }
}

void raceSystem::TouchUpdate(eng::Vec2 _position) {
  if (myState == State::race && pressed && !MultiTouch()) Steer(_position);
}

void raceSystem::StopTouch(eng::Vec2) {
  if (!MultiTouch()) pressed = false;
}

void raceSystem::StartMultyTouch(eng::Vec2 _position, int _id) {
  if (!MultiTouch()) return;
  if (myState == State::speedTap) {
    TapPhaseTap();
  } else if (myState == State::race) {
    // The newest finger steers.
    curTouchId = _id;
    BeginSteer(_position);
  }
}

void raceSystem::UpdateMultyTouch(eng::Vec2 _position, int _id) {
  // After a newer finger has taken over, moves of the older one fail the id check and no longer
  // steer.
  if (MultiTouch() && myState == State::race && pressed && _id == curTouchId) Steer(_position);
}

void raceSystem::StopMultyTouch(int _id) {
  // Lifting a finger that is not steering leaves the current drag going.
  if (!MultiTouch() || _id != curTouchId) return;
  curTouchId = -1;
  pressed = false;
  startTouch = dragTouch = raznica = eng::Vec2(0.f);
}

void raceSystem::RequestSkip() {
  auto request = std::make_shared<blackScreenActivationContainer>();
  request->toBlack = true;
  request->top = true;
  request->loop = true;
  request->time = 0.6f;
  request->amount = 1.1f;
  if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::UI_BLACKSCREEN, request);
  engine().tweens().delayedCall(
      kSkipDelay, [this] { SkipReady(); }, eng::TweenClock::Unscaled, aliveFlag());
}

void raceSystem::TapPhaseTap() {
  if (!ENG_EXPECT(gs && pm)) return;
  const heroSpeedContainer e = gs->GetEngineSpeedByLevel(pm->engineLevel());
  const heroSpeedContainer w = gs->GetWheelSpeedByLevel(pm->wheelsLevel());
  // Once the shown speed passes startMaxSpeed, taps use the super amounts in place of the normal
  // ones, each the sum of the engine's and the wheels' share.
  const float amount = curSpeed > gs->startMaxSpeed ? e.superTapSpeedAmount + w.superTapSpeedAmount
                                                    : e.tapSpeedAmount + w.tapSpeedAmount;
  // With an amount of 5, a speed of 58 and a limit of 60, the result is 60. The inner max keeps
  // the upper bound from falling below 0, which std::clamp does not allow.
  targetSpeed = std::clamp(targetSpeed + amount, 0.f, std::max(0.f, MaxTap()));
  tapSpeedProg = eng::inverseLerp(0.f, MaxTap(), targetSpeed);
  if (ENG_EXPECT(hm)) hm->LightHaptic();
  eng::playSfx(engine().audio(), eng::Sfx::tap);
  followSpeed = e.speedIncrease + w.speedIncrease;
  if (myHeroSystem) myHeroSystem->MakeTap();
  // Holds off the slowdown after each tap; TapPhaseStep then builds it up again from nothing.
  breakSpeed = 0.f;
}

void raceSystem::RefillTap() {
  if (!ENG_EXPECT(gs && pm)) return;
  if (myHeroSystem) myHeroSystem->IncreaseNitro(gs->GetNitroByLevel(pm->nitroLevel()).nitroRaceIncreaseTap);
  if (ENG_EXPECT(hm)) hm->LightHaptic();
  eng::playSfx(engine().audio(), eng::Sfx::tap, 0.8f, 1.2f);
  if (ENG_EXPECT(um && um->speedPanel)) um->speedPanel->MakeNitroTap();
}

void raceSystem::BeginSteer(eng::Vec2 _position) {
  // Two origins start at the same point. startTouch stays put for the whole drag and gives the
  // steering, while startDeltaTouch trails after the finger and gives the lean.
  startTouch = startDeltaTouch = _position;
  if (myHeroSystem) myHeroSystem->StartTouch();
  pressed = true;
}

void raceSystem::Steer(eng::Vec2 _position) {
  const float width = engine().screenSize().x;
  dragTouch = _position;
  raznica = startTouch - dragTouch;
  const float t = eng::inverseLerp(-width, width, raznica.x);
  // Taken before the trailing origin moves, so it holds the finger's recent movement. As the
  // origin catches up this difference shrinks, and the lean fades though the steering offset
  // stays.
  deltaRaznica = startDeltaTouch - dragTouch;
  const float recover =
      eng::clamp01(engine().time().deltaTime() * (ENG_EXPECT(gs) ? gs->raceDetlaTouchRecoverySpeed : 0.f));
  startDeltaTouch += (dragTouch - startDeltaTouch) * recover;
  // The sign is turned round here: a finger moved 250 to the right on a width of 1000 gives
  // raznica.x of -250, t of 0.375 and a steering value of 0.25, so right is positive.
  if (myHeroSystem) myHeroSystem->UpdateTouch(eng::lerp(1.f, -1.f, t));
}

/*
 * Touch handlers and the frame step share a few speeds and touch offsets, and the race
 * controller's state decides which of them act. During speedTap, taps raise targetSpeed while
 * TapPhaseStep wears it down and lets curSpeed trail behind it. StartRace then turns what is left
 * into the bike's start speed, so it has to run before targetSpeed is reset. In the race, drags
 * leave a target position and an offset, which SteerStep hands to the hero view as lane and
 * steering. Init must precede ActivateRace, because it fetches the controller whose state and
 * chase camera are used afterwards.
 */
#include "game/race/physics/racePhysicalHeroSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/spline/ChaseCamera.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/hero/heroSpawn.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/physics/racePhysicsHeroView.h"
#include "game/race/physics/racePhysicsSystem.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

namespace {

constexpr float kTapFollowBreak = 12.f;
// A drag past these shares of the double screen width is a big swipe.
constexpr float kBigSwipeHigh = 0.65f;
constexpr float kBigSwipeLow = 0.35f;

}  // namespace

void racePhysicalHeroSystem::injectFields(Injector& in) {
  in(im);
  in(gs);
  in(lm);
  in(pm);
  in(em);
  in(hm);
  in(um);
}

void racePhysicalHeroSystem::onDestroy() {
  // Unlinks the touch handlers so that the input manager is not left calling a destroyed
  // component.
  if (inputIsActive) UpdateInput(false);
}

// ---- From the race controller ----

void racePhysicalHeroSystem::Init() {
  // While this is null, Racing and InTapPhase are both false, so frames and touches have no
  // effect.
  mySystem = ENG_EXPECT(lm) ? lm->GetRacePhysicsSystem() : nullptr;
  curTouchId = -1;
  if (!myHero)
    engine().log().error("racePhysicalHeroSystem: no physics bike in the scene; the physics race runs without a bike");
}

void racePhysicalHeroSystem::ActivateRace() {
  // Every race builds its start speed from nothing: what the last tap phase
  // left must not carry into this one.
  targetSpeed = curSpeed = breakSpeed = followSpeed = 0.f;
  startSpeed = tapSpeedProg = 0.f;
  FitModel();
  if (myHero) myHero->Init(gs, pm);
  targetNitro = ENG_EXPECT(gs && pm) ? gs->GetNitroByLevel(pm->nitroLevel()).nitroAmount : 0.f;
}

void racePhysicalHeroSystem::FitModel() {
  if (!myHero) return;
  heroView* model = myHero->model;
  // Without a rider the bike still races: only the look and the camera points go.
  ReplaceHero(engine(), pm ? gs : nullptr, pm ? pm->bikeLevel() : 0, myHero->gameObject(), model,
              "racePhysicalHeroSystem", "the physics bike rides without its rider and camera points");
  myHero->AdoptModel(model);
  eng::ChaseCamera* chase = mySystem ? mySystem->GetChaseCam() : nullptr;
  if (!chase) return;
  // Both points are assigned even when null, so the camera drops those of the previous model; the
  // snap needs both.
  chase->moveTo = myHero->camPoint;
  chase->lookAt = myHero->lookPoint;
  if (myHero->camPoint && myHero->lookPoint) chase->snap();
}

void racePhysicalHeroSystem::ActivateTapCam() {
  if (myHero) myHero->ActivateTapCam();
  // The link made here lasts until onDestroy, through race and finish, so the handlers themselves
  // check the phase or pressed.
  if (!inputIsActive) UpdateInput(true);
}

void racePhysicalHeroSystem::ActivateReadyAnimations() {
  if (myHero) myHero->ActivateReadyAnimations();
}

void racePhysicalHeroSystem::StartRace() {
  startSpeed = StartSpeed();
  tapSpeedProg = eng::inverseLerp(0.f, MaxTap(), targetSpeed);
  if (myHero) myHero->StartRace(startSpeed);
}

void racePhysicalHeroSystem::ActivateFinish() {
  // Forgetting the held finger here makes its later release a no-op in StopTouch and
  // StopMultyTouch.
  pressed = false;
  curTouchId = -1;
  if (myHero) myHero->Finish();
}

// The engine level sets the ceiling and the taps decide how much of it is reached. With five
// engine levels, level 2 gives a top of 45, and a targetSpeed at half of MaxTap then starts the
// bike at 32.5.
float racePhysicalHeroSystem::StartSpeed() const {
  if (!ENG_EXPECT(gs && pm)) return kNoTapStartSpeed;
  // The max keeps an empty level list from wrapping the unsigned size below zero.
  const auto engines = static_cast<float>(std::max<size_t>(gs->myEngineLevels.size(), 1) - 1);
  const float top = eng::lerp(kFirstEngineTopStart, kLastEngineTopStart,
                              eng::inverseLerp(0.f, engines, static_cast<float>(pm->engineLevel())));
  return eng::lerp(kNoTapStartSpeed, top, eng::inverseLerp(0.f, MaxTap(), targetSpeed));
}

float racePhysicalHeroSystem::MaxTap() const {
  if (!ENG_EXPECT(gs && pm)) return 0.f;
  return gs->GetEngineSpeedByLevel(pm->engineLevel()).maxSpeed + gs->GetWheelSpeedByLevel(pm->wheelsLevel()).maxSpeed;
}

// ---- Every frame ----

void racePhysicalHeroSystem::update() { RaceStep(engine().time().deltaTime()); }

bool racePhysicalHeroSystem::Racing() const { return mySystem && mySystem->myState == racePhysicsSystem::State::race; }

bool racePhysicalHeroSystem::InTapPhase() const {
  return mySystem && mySystem->myState == racePhysicsSystem::State::speedTap;
}

void racePhysicalHeroSystem::RaceStep(float _dt) {
  if (InTapPhase()) TapPhaseStep(_dt);
  if (Racing()) SteerStep(_dt);
  // The HUD is still fed at the finish, when steering has already stopped.
  if (Racing() || (mySystem && mySystem->myState == racePhysicsSystem::State::finish)) FeedHud();
}

void racePhysicalHeroSystem::TapPhaseStep(float _dt) {
  if (targetSpeed > 0.f && ENG_EXPECT(gs && pm)) {
    const float target = gs->GetEngineSpeedByLevel(pm->engineLevel()).speedReduce +
                         gs->GetWheelSpeedByLevel(pm->wheelsLevel()).speedReduce;
    // A tap zeroes breakSpeed, so the loss sets in gently and then grows. With a target of 10 and
    // a 0.02 s frame, breakSpeed goes from 0 to 2.4 and targetSpeed loses about 0.05.
    if (breakSpeed != target) breakSpeed = eng::lerp(breakSpeed, target, _dt * kTapFollowBreak);
    targetSpeed -= _dt * breakSpeed;
  }
  // followSpeed is zero until the first tap, which keeps curSpeed still until then.
  if (curSpeed != targetSpeed) curSpeed = eng::lerp(curSpeed, targetSpeed, _dt * followSpeed);
  if (myHero) myHero->UpdateTargetSpeed(targetSpeed);
  if (ENG_EXPECT(um)) um->SetSpeedUpdate(curSpeed, targetNitro);
}

void racePhysicalHeroSystem::SteerStep(float _dt) {
  // Capped at 1 so a long frame brings the offset to zero at most, never past it.
  const float recover = eng::clamp01(_dt * (ENG_EXPECT(gs) ? gs->raceDetlaTouchRecoverySpeed : 0.f));
  // Only a released touch eases back to centre; during a press ChaseDeltaTouch sets the offset.
  if (!pressed && deltaRaznica.x != 0.f) deltaRaznica += (-deltaRaznica) * recover;
  const float width = engine().screenSize().x;
  const float divider =
      ENG_EXPECT(gs) && gs->raceDeltaTouchScreenDivider != 0.f ? gs->raceDeltaTouchScreenDivider : 1.f;
  // With a width of 1000 and a divider of 4, full steering is reached at an offset of 250, and an
  // offset of 125 gives 0.5.
  deltaProg = eng::lerp(-1.f, 1.f, eng::inverseLerp(-width / divider, width / divider, deltaRaznica.x));
  if (myHero) myHero->TouchUpdate(targetPos, deltaProg);
}

float racePhysicalHeroSystem::ShownSpeed() const {
  const bool riding = mySystem && (mySystem->myState == racePhysicsSystem::State::race ||
                                   mySystem->myState == racePhysicsSystem::State::finish);
  return riding && myHero ? myHero->ForwardSpeed() : curSpeed;
}

void racePhysicalHeroSystem::FeedHud() {
  if (!myHero || !ENG_EXPECT(um)) return;
  um->SetSpeedUpdate(myHero->ForwardSpeed(), targetNitro);
  if (mySystem) um->UpdateRaceLine(mySystem->LineProgress());
}

// ---- Touches ----

void racePhysicalHeroSystem::UpdateInput(bool _value) {
  // Returning on an unchanged value prevents linking the handlers twice.
  if (!ENG_EXPECT(im) || _value == inputIsActive) return;
  inputIsActive = _value;
  linkAllTouches(*im, this, _value);
}

bool racePhysicalHeroSystem::MultiTouch() const { return ENG_EXPECT(gs) && gs->multyTouch; }

void racePhysicalHeroSystem::TapPhaseTap() {
  if (!ENG_EXPECT(gs && pm)) return;
  const heroSpeedContainer e = gs->GetEngineSpeedByLevel(pm->engineLevel());
  const heroSpeedContainer w = gs->GetWheelSpeedByLevel(pm->wheelsLevel());
  // The choice rests on curSpeed, which lags behind targetSpeed, so quick taps earn the super
  // amount only once curSpeed has caught up.
  const float amount = curSpeed > gs->startMaxSpeed ? e.superTapSpeedAmount + w.superTapSpeedAmount
                                                    : e.tapSpeedAmount + w.tapSpeedAmount;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  targetSpeed = std::clamp(targetSpeed + amount, 0.f, std::max(0.f, MaxTap()));
  if (myHero) myHero->UpdateTargetSpeed(targetSpeed);
  if (ENG_EXPECT(hm)) hm->LightHaptic();
  breakSpeed = 0.f;
  followSpeed = e.speedIncrease + w.speedIncrease;
}

void racePhysicalHeroSystem::ChaseDeltaTouch(eng::Vec2 _position) {
  dragTouch = _position;
  raznica = startTouch - dragTouch;
  deltaRaznica = startDeltaTouch - dragTouch;
  const float recover =
      eng::clamp01(engine().time().deltaTime() * (ENG_EXPECT(gs) ? gs->raceDetlaTouchRecoverySpeed : 0.f));
  // The reference point creeps after the finger, so steering answers recent movement while raznica
  // keeps the whole drag. From 100 to 60 with a recover of 0.1, the offset is 40 and the reference
  // moves to 96.
  startDeltaTouch += (dragTouch - startDeltaTouch) * recover;
}

void racePhysicalHeroSystem::StartTouch(eng::Vec2 _position) {
  unpressTimer = 0.f;
  bigSwipe = false;
  holdBalance = false;
  if (MultiTouch()) return;
  if (InTapPhase()) {
    TapPhaseTap();
    return;
  }
  if (!Racing() || pressed) return;
  startTouch = startDeltaTouch = _position;
  startPos = myHero ? myHero->transform().position() : eng::Vec3(0.f);
  if (myHero) myHero->RaceTouch(true, startPos);
  pressed = true;
}

void racePhysicalHeroSystem::TouchUpdate(eng::Vec2 _position) {
  if (MultiTouch() || !pressed || !Racing()) return;
  const float width = engine().screenSize().x;
  ChaseDeltaTouch(_position);
  const float l = eng::inverseLerp(-width, width, raznica.x);
  // These limits equal a drag of 30% of the screen width either way; the flag then holds until the
  // next StartTouch.
  if (l > kBigSwipeHigh || l < kBigSwipeLow) bigSwipe = true;
  targetPos = myHero ? myHero->transform().position() : startPos;
  // The lane is measured from where the bike was at the press. With a width of 1000, a drag of 250
  // towards smaller x gives l = 0.625 and a shift of -3.
  targetPos.x = std::clamp(startPos.x + eng::lerp(1.f, -1.f, l) * kLaneReach, -kLaneLimit, kLaneLimit);
}

void racePhysicalHeroSystem::StopTouch(eng::Vec2) {
  if (MultiTouch() || !pressed) return;
  pressed = false;
  if (myHero) myHero->RaceTouch(false, startPos);
}

void racePhysicalHeroSystem::StartMultyTouch(eng::Vec2 _position, int32_t _id) {
  if (!MultiTouch()) return;
  if (InTapPhase()) {
    TapPhaseTap();
    return;
  }
  if (!Racing()) return;
  pressed = true;
  startTouch = startDeltaTouch = _position;
  // A newer finger takes over steering here, and the earlier one's updates and release are then
  // ignored by id.
  curTouchId = _id;
}

void racePhysicalHeroSystem::UpdateMultyTouch(eng::Vec2 _position, int32_t _id) {
  if (MultiTouch() && Racing() && _id == curTouchId) ChaseDeltaTouch(_position);
}

void racePhysicalHeroSystem::StopMultyTouch(int32_t _id) {
  if (!MultiTouch() || _id != curTouchId) return;
  curTouchId = -1;
  pressed = false;
  // deltaRaznica is left alone so that SteerStep can ease the steering back instead of dropping it
  // at once.
  startTouch = dragTouch = raznica = eng::Vec2(0.f);
}

/*
 * Runs the lobby ride: turns short presses into speed, burns and refills nitro, pays income and
 * keeps the hero, road, UI and camera in step. ActivateLobby subscribes to touch and game events
 * and resets the ride; the handlers then change targetSpeed and targetNitro, and RideStep decays,
 * eases and pays from them before feeding the views. targetSpeed is the speed asked for, while
 * RoadSpeed is what the road has reached, and income, super taps and the gauge follow the latter.
 * Init must come before the first activation, because it finds the merge panel and stores the
 * resting field of view.
 */
#include "game/lobby/lobbySystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/log/Expect.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "game/core/Payloads.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/hero/heroView.h"
#include "game/lobby/envLobbySystem.h"
#include "game/lobby/heroLobbySystem.h"
#include "game/merge/mergeCameraPrefab.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/money.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

void lobbySystem::injectFields(Injector& in) {
  in(im);
  in(um);
  in(gs);
  in(pm);
  in(em);
  in(hm);
  umRef_ = um;
}

void lobbySystem::Init() {
  if (myHeroSystem) myHeroSystem->Init();
  if (myEnvSystem) myEnvSystem->Init();
  if (useUIMerge) {
    myMergeUISystem = Ui() ? Ui()->GetMergeUI() : nullptr;
    if (uiManager* ui = Ui()) ui->ActivateMergePanel(true);
    if (myMergeUISystem) myMergeUISystem->Init();
  } else if (mergeSystem* desk = Desk()) {
    desk->Init();
  }
  // CameraStep widens from this value, so it has to be read before the first step changes the
  // camera.
  if (myLobbyCam) startFov = myLobbyCam->fieldOfView;
}

void lobbySystem::onDestroy() {
  if (subscribed_) UpdateListeners(false);
}

uiManager* lobbySystem::Ui() {
  // The UI manager can go before the lobby (scene teardown); a gone one is
  // never called again.
  if (um && !umRef_.expired() && umRef_.get() != um) umRef_ = um;
  // Null once the manager is destroyed, even though um may still hold its old address; callers
  // test the result each time.
  return umRef_.get();
}

heroView* lobbySystem::GetHero() const { return myHeroSystem ? myHeroSystem->GetHero() : nullptr; }

void lobbySystem::ActivateLobby(bool _active) {
  // Repeating the same state must not add the listeners twice, so only a change subscribes or
  // unsubscribes.
  if (_active != subscribed_) UpdateListeners(_active);
  isMoving = _active;
  // A finger that was down when the lobby closed must not become a tap later.
  ReleaseFinger();
  if (!_active) {
    CloseGarage();
    if (uiManager* ui = useUIMerge ? Ui() : nullptr) ui->ActivateMergePanel(false);
    return;
  }
  if (uiManager* ui = Ui()) ui->ActivateSpeed(true, EngineLevel() <= 0, false);
  targetSpeed = 0.f;
  targetNitro = Nitro().nitroAmount;
  // The hero has to exist before ChangeTargetSpeed below, or the starting speed would not reach
  // it.
  if (myHeroSystem) myHeroSystem->ActivateLobby();
  if (uiManager* ui = useUIMerge ? Ui() : nullptr) ui->ActivateMergePanel(true);
  if (mergePanelUI* panel = Panel()) panel->ActivateLobby();
  if (mergeSystem* desk = Desk()) {
    desk->GenerateSaveDetails();
    desk->ActivateInput(true);
  }
  if (myEnvSystem) myEnvSystem->ActivateLobby();
  blockTouch = false;
  // The hint waits for the first press; after it, a rest raises it again.
  inSingleTutor = true;
  sessionTouchCount = 0;
  // EngineLevel is also -1 without a player manager; the bike then stays at speed 0. Otherwise the
  // floor is added to the 0 set above, so the ride opens right at its resting speed.
  if (EngineLevel() >= 0) {
    minTargetSpeed = MinSpeed();
    ChangeTargetSpeed(minTargetSpeed);
    SetRoadFollow();
  }
}

void lobbySystem::CloseGarage() {
  if (mergePanelUI* panel = Panel()) {
    panel->AvailableActivation();  // a part held goes back to its cell
    panel->ExitLobby();
  }
  if (mergeSystem* desk = Desk()) desk->ActivateInput(false);
}

void lobbySystem::UpdateListeners(bool _value) {
  // Set before the checks for missing managers, so that closing the lobby or destroying it still
  // runs the removal for whatever was added.
  subscribed_ = _value;
  UpdateTouchListeners(_value);
  if (!ENG_EXPECT(em)) return;
  using E = EventTypes;
  em->UpdateListeners(_value, E::BLOCK_INPUT_TOUCH, GameEvent::bind(this, &lobbySystem::BlockInputTouch));
  em->UpdateListeners(_value, E::PRESS_SPAWN_BUTTON, GameEvent::bind(this, &lobbySystem::PressSpawn));
  em->UpdateListeners(_value, E::ADD_DETAIL_TO_BIKE, GameEvent::bind(this, &lobbySystem::AddDetailToBike));
  em->UpdateListeners(_value, E::INCREASE_SPAWN_DETAIL_COUNT,
                      GameEvent::bind(this, &lobbySystem::IncreaseSpawnDetailCount));
  em->UpdateListeners(_value, E::INCREASE_MERGE_DESK_LEVEL,
                      GameEvent::bind(this, &lobbySystem::IncreaseMergeDeskLevel));
  em->UpdateListeners(_value, E::MAKE_BIKE_AVAILABLE, GameEvent::bind(this, &lobbySystem::MakeBikeAvailable));
}

void lobbySystem::UpdateTouchListeners(bool _value) {
  if (!ENG_EXPECT(im)) return;
  // Both branches use listeners rebuilt on each call, so removal relies on two binds of the same
  // object and method comparing equal.
  const auto start = touchListener::bind(this, &lobbySystem::StartTouch);
  const auto hold = touchListener::bind(this, &lobbySystem::TouchUpdate);
  const auto stop = touchListener::bind(this, &lobbySystem::StopTouch);
  if (_value) {
    im->OnStartTouch.add(start);
    im->OnTouchUpdate.add(hold);
    im->OnStopTouch.add(stop);
  } else {
    im->OnStartTouch.remove(start);
    im->OnTouchUpdate.remove(hold);
    im->OnStopTouch.remove(stop);
  }
}

// ---- Garage hand-offs ----

void lobbySystem::PressSpawn(const std::any&) {
  // Panel() and Desk() are picked by useUIMerge and at most one is non-null, so the paired calls
  // in this class act on a single garage.
  if (mergePanelUI* panel = Panel()) panel->SpawnDetail();
  if (mergeSystem* desk = Desk()) desk->SpawnDetail();
}

void lobbySystem::IncreaseMergeDeskLevel(const std::any&) {
  if (mergePanelUI* panel = Panel()) panel->ChangeDesk();
  if (mergeSystem* desk = Desk()) desk->ChangeDesk();
}

bool lobbySystem::CheckFreeSpaceInMerge() {
  // Without a desk in the scene nothing can be full: a spawn is refused for
  // lack of room only when a desk answers for itself.
  if (mergePanelUI* panel = Panel()) return panel->CheckFreeSpace();
  mergeSystem* desk = Desk();
  return desk ? desk->CheckFreeSpace() : true;
}

std::vector<mergeRules::cellDescription> lobbySystem::DescribeGarage() const {
  if (const mergePanelUI* panel = Panel()) return panel->describeCells();
  if (const mergeSystem* desk = Desk()) return desk->describeCells();
  return {};
}

std::string lobbySystem::BikeDropName() const {
  const eng::GameObject* zone = nullptr;
  if (const mergePanelUI* panel = Panel()) zone = panel->heroPoint;
  if (const mergeSystem* desk = Desk())
    if (const mergeCameraPrefab* view = desk->DeskView()) zone = view->dropZone;
  return zone ? zone->name() : "";
}

std::string lobbySystem::TrashName() const {
  if (const mergePanelUI* panel = Panel()) return panel->trashAvailable && panel->trashObj ? panel->trashObj->name() : "";
  const mergeSystem* desk = Desk();
  const mergeCameraPrefab* view = desk ? desk->DeskView() : nullptr;
  return desk && desk->trashShown && view && view->trashZone ? view->trashZone->name() : "";
}

// ---- Events ----

void lobbySystem::BlockInputTouch(const std::any& _data) {
  // The cast matches the exact type: an int payload of 1 throws just as an empty one does.
  const bool* value = std::any_cast<bool>(&_data);
  if (!value) throw std::invalid_argument("lobbySystem: BLOCK_INPUT_TOUCH needs a bool payload");
  blockTouch = *value;
}

void lobbySystem::AddDetailToBike(const std::any& _data) {
  if (myHeroSystem) myHeroSystem->AddDetailToHero();
  minTargetSpeed = MinSpeed();
  // Adds the new floor on top of the current speed as a boost: at speed 30 with a floor of 20 the
  // target becomes 50, if the cap allows it.
  ChangeTargetSpeed(minTargetSpeed);
  SetRoadFollow();
  const auto* held = std::any_cast<std::shared_ptr<detailContainer>>(&_data);
  const detailContainer* detail = held ? held->get() : nullptr;
  if (!detail) throw std::invalid_argument("lobbySystem: ADD_DETAIL_TO_BIKE needs a detail record payload");
  // A nitro part fills the shown and the target amount at once, without easing. If the tank had
  // run dry, RefillNitro finds it full on the next active step and clears noNitro.
  if (detail->myType == DetailType::nitro) targetNitro = curNitro = Nitro().nitroAmount;
  if (EngineLevel() >= 1) {
    inSingleTutor = true;
    RaiseTutor(EventTypes::ACTIVATE_TUTOR);
    if (uiManager* ui = Ui()) ui->ActivateSpeed(true, false, true);
  }
}

void lobbySystem::IncreaseSpawnDetailCount(const std::any&) {
  if (myHeroSystem) myHeroSystem->UpdateHeroViewDetails();
}

void lobbySystem::MakeBikeAvailable(const std::any&) {
  // The floor is kept, so DecaySpeed lifts the speed from 0 back to it on the next active step.
  // Clearing firstPress lets the new hero get its own SetFirstTouch.
  targetSpeed = 0.f;
  firstPress = false;
  if (myHeroSystem) myHeroSystem->GenerateHero();
}

void lobbySystem::RaiseTutor(EventTypes _type) {
  if (ENG_EXPECT(em)) em->InvokeEvent(_type, tutorState::singleHand);
}

// ---- Touch ----

void lobbySystem::StartTouch(eng::Vec2) {
  pressed = true;
  pressTimer = 0.f;
  noTapTimer = 0.f;
  if (inSingleTutor && EngineLevel() > 0) {
    inSingleTutor = false;
    RaiseTutor(EventTypes::DEACTIVATE_TUTOR);
  }
}

void lobbySystem::TouchUpdate(eng::Vec2) {
  // The press length is summed from frame times and StopTouch compares it with kTapTime.
  if (pressed) pressTimer += engine().time().deltaTime();
}

void lobbySystem::StopTouch(eng::Vec2 _input) {
  // A press dropped by ReleaseFinger ends here, so its late release does nothing.
  if (!pressed) return;
  if (EngineLevel() > 0) {
    if (!firstPress) {
      if (heroView* hero = GetHero()) hero->SetFirstTouch();
    }
    firstPress = true;
    // A press of 0.15 s can count as a tap, one of 0.2 s cannot. The ray cast comes last, so it
    // runs only for presses that pass the cheaper tests. A drag or a blocked touch still counts as
    // the first press above.
    if (pressTimer < kTapTime && !blockTouch && !PressHitsDeskDetail(_input)) AcceptTap(_input);
  }
  pressed = false;
}

void lobbySystem::ReleaseFinger() {
  pressed = false;
  pressTimer = 0.f;
}

bool lobbySystem::PressHitsDeskDetail(eng::Vec2 _pos) const {
  // The desk reference is kept in both garage modes; a scene without one has
  // no details to press.
  if (!myLobbyCam || !myMergeSystem) return false;
  const eng::Ray ray = myLobbyCam->screenPointToRay(_pos);
  eng::RaycastHit hit;
  return engine().physics().raycast(ray.origin, ray.direction, kDetailRayLength, myMergeSystem->GetDetailLM(), &hit);
}

void lobbySystem::AcceptTap(eng::Vec2 _pos) {
  if (ENG_EXPECT(hm)) hm->LightHaptic();
  const heroSpeedContainer e = Engine();
  const heroSpeedContainer w = Wheels();
  // Judged by the road's speed, not the target, so quick taps do not give the larger amount until
  // the road has caught up.
  const bool super = ENG_EXPECT(gs) && RoadSpeed() > gs->startMaxSpeed;
  eng::playSfx(engine().audio(), super ? eng::Sfx::speedBurst : eng::Sfx::tap);
  ChangeTargetSpeed(super ? e.superTapSpeedAmount + w.superTapSpeedAmount : e.tapSpeedAmount + w.tapSpeedAmount);
  // Saturates rather than wraps under a flood of taps.
  if (sessionTouchCount < std::numeric_limits<int>::max()) ++sessionTouchCount;
  // The amount is added as it stands, so it takes a negative value to burn nitro. With the tank
  // dry a tap costs nothing and does not slow the refill.
  if (!noNitro) ChangeTargetNitro(Nitro().nitroReduceTap);
  SetRoadFollow();
  // The pop-up shows the plain tap amount even when the super amount applied.
  if (myHeroSystem) myHeroSystem->MakeTap(e.tapSpeedAmount + w.tapSpeedAmount, _pos);
  // Braking starts again from zero after each tap and builds up in DecaySpeed.
  breakSpeed = 0.f;
}

// ---- Speed and nitro ----

void lobbySystem::ChangeTargetSpeed(float _amount) {
  const float next = targetSpeed + _amount;
  // Without nitro a step that would reach the ceiling is dropped whole, not cut to fit. With a
  // ceiling of 50, a tap of 3 at speed 48 changes nothing, while a tap of 1 gives 49.
  if (noNitro && ENG_EXPECT(gs) && next >= gs->startMaxSpeed * gs->lobbyNoNitroMaxSpeedCoef) return;
  targetSpeed = std::clamp(next, 0.f, std::max(0.f, SpeedCap()));
  FeedSpeed();
  // Uses the length of the last frame, as taps and events arrive outside RideStep. Before the
  // first frame it is 0 and the field of view does not move.
  CameraStep(lastDt_);
}

void lobbySystem::ChangeTargetNitro(float _amount) {
  targetNitro += _amount;
  // Tested before the clamp and only while noNitro is clear, so the colour changes once per
  // emptying. From here RefillNitro alone clears the flag, when the tank is full again.
  if (targetNitro <= 0.f && !noNitro) {
    noNitro = true;
    if (uiManager* ui = Ui()) ui->SetNitroColor(true);
  }
  targetNitro = std::clamp(targetNitro, 0.f, std::max(0.f, Nitro().nitroAmount));
}

void lobbySystem::SetRoadFollow() {
  if (myEnvSystem) myEnvSystem->followSpeed = Engine().speedIncrease + Wheels().speedIncrease;
}

void lobbySystem::FeedSpeed() {
  if (myHeroSystem) myHeroSystem->SetTargetSpeed(targetSpeed);
  if (myEnvSystem) myEnvSystem->targetSpeed = targetSpeed;
}

void lobbySystem::FeedViews() {
  if (myHeroSystem) myHeroSystem->SetMoneySpeed(MoneyRate());
  FeedSpeed();
  if (myHeroSystem) myHeroSystem->SetMoveSpeed(RoadSpeed());
  if (uiManager* ui = Ui()) ui->SetSpeedUpdate(RoadSpeed(), curNitro);
  if (myHeroSystem) myHeroSystem->SetBackWheelRotation(noNitro);
}

void lobbySystem::update() { RideStep(engine().time().deltaTime()); }

void lobbySystem::DropLostFinger() {
  // A pointer that vanished without a release (focus lost, touch cancelled)
  // must not count as down: its eventual release would read as a tap.
  const eng::Input& in = engine().input();
  // The frame of a real release is left out, because StopTouch still needs pressed to be set to
  // judge the tap.
  if (pressed && (!engine().hasFocus() || (!in.pointerHeld() && !in.pointerReleasedThisFrame()))) ReleaseFinger();
}

void lobbySystem::RideStep(float _dt) {
  lastDt_ = _dt;
  DropLostFinger();
  if (engine().input().keyPressedThisFrame("n")) {
    engine().log().info("press N");
    // Takes away exactly what is left, which brings the target to 0 and puts the ride in the
    // no-nitro state.
    ChangeTargetNitro(-targetNitro);
  }
  if (isMoving) {
    DecaySpeed(_dt);
    const float follow = ENG_EXPECT(gs) ? gs->lobbyNitroFollowSpeed : 0.f;
    // The shown amount trails the target by a share of the gap per frame, so a tap's cost slides
    // down the gauge instead of jumping.
    if (curNitro != targetNitro) curNitro = eng::lerp(curNitro, targetNitro, _dt * follow);
    RefillNitro(_dt);
    PayIncome(_dt);
    FeedViews();
  }
  // Runs while the lobby is inactive too, so the camera goes on easing toward the view for the
  // last target speed.
  CameraStep(_dt);
}

void lobbySystem::DecaySpeed(float _dt) {
  // Also catches a step that sank below the floor, and lifts a bike whose speed was reset to 0.
  if (targetSpeed <= minTargetSpeed) {
    targetSpeed = minTargetSpeed;
    return;
  }
  const float cap = SpeedCap();
  float rate = Engine().speedReduce + Wheels().speedReduce;
  // Bikes nearer the top cap lose speed faster in the upper half of their range.
  if (targetSpeed > cap * 0.5f) rate *= eng::lerp(1.f, 3.f, eng::inverseLerp(0.f, TopCap(), cap));
  if (breakSpeed != rate)
    breakSpeed = eng::lerp(breakSpeed, rate, _dt * (ENG_EXPECT(gs) ? gs->lobbyBreakFollowSped : 0.f));
  targetSpeed -= _dt * breakSpeed;
}

void lobbySystem::RefillNitro(float _dt) {
  const nitroLevelContainer n = Nitro();
  // A dry tank refills whether or not the player taps, and must be full before nitro burns again.
  // This branch returns early, so the idle clock stands still and no hint is raised meanwhile.
  if (noNitro) {
    if (targetNitro < n.nitroAmount) targetNitro += _dt * n.nitroIncreaseSpeed;
    if (targetNitro >= n.nitroAmount) {
      noNitro = false;
      if (uiManager* ui = Ui()) ui->SetNitroColor(false);
    }
    return;
  }
  // Counts rest with the finger up; StartTouch sets it back to 0. The refill waits for
  // lobbyNoTapTimer, the hint for kTutorIdleTime, and inSingleTutor keeps the hint from being
  // raised again each frame.
  if (!pressed) noTapTimer += _dt;
  if (ENG_EXPECT(gs) && noTapTimer > gs->lobbyNoTapTimer && targetNitro < n.nitroAmount)
    targetNitro += _dt * n.nitroIncreaseSpeed;
  if (noTapTimer > kTutorIdleTime && !inSingleTutor) {
    inSingleTutor = true;
    RaiseTutor(EventTypes::ACTIVATE_TUTOR);
  }
}

void lobbySystem::PayIncome(float _dt) {
  // The timer fills at the money rate, not in seconds: at a rate of 2 it reaches 10 after 5 s.
  // What runs past 10 is dropped at the payout.
  moneyTimer += MoneyRate() * _dt;
  if (moneyTimer < kMoneyTimerFull) {
    if (uiManager* ui = Ui()) ui->SetMoneyUpdate(moneyTimer / kMoneyTimerFull);
    return;
  }
  moneyTimer = 0.f;
  const int32_t amount = PayoutAmount();
  if (ENG_EXPECT(em)) em->InvokeEvent(EventTypes::MONEY_CHANGE, amount);
  if (uiManager* ui = ENG_EXPECT(pm) ? Ui() : nullptr) ui->IncreaseLobbyMoney(pm->money(), amount);
}

void lobbySystem::CameraStep(float _dt) {
  const float prog = eng::inverseLerp(0.f, SpeedCap(), targetSpeed);
  const float wanted = eng::lerp(startFov, startFov + (gs ? gs->lobbyCamFovWidening : 0.f), prog);
  // With a base of 60, a widening of 10 and half the speed cap, the goal is 65. A 0.02 s frame
  // covers 0.14 of the gap, from 60 to 60.7.
  if (myLobbyCam) myLobbyCam->fieldOfView = eng::lerp(myLobbyCam->fieldOfView, wanted, _dt * kFovFollow);
  if (myHeroSystem) myHeroSystem->CalculateCamPoint(prog);
}

// ---- Derived quantities ----

int32_t lobbySystem::EngineLevel() const { return ENG_EXPECT(pm) ? pm->engineLevel() : -1; }

// Settings without a table ride as if the part were missing: all zeros.
heroSpeedContainer lobbySystem::Engine() const {
  if (!gs || !pm || gs->myEngineLevels.empty()) return {};
  return gs->GetEngineSpeedByLevel(pm->engineLevel());
}

heroSpeedContainer lobbySystem::Wheels() const {
  if (!gs || !pm || gs->myWheelsLevels.empty()) return {};
  return gs->GetWheelSpeedByLevel(pm->wheelsLevel());
}

nitroLevelContainer lobbySystem::Nitro() const {
  // A negative nitro level is looked up even when the table is empty, so GetNitroByLevel has to
  // accept it.
  if (!ENG_EXPECT(gs && pm) || (pm->nitroLevel() >= 0 && gs->myNitroLevels.empty())) return {};
  return gs->GetNitroByLevel(pm->nitroLevel());
}

float lobbySystem::SpeedCap() const { return Engine().maxSpeed + Wheels().maxSpeed; }

float lobbySystem::TopCap() const {
  if (!ENG_EXPECT(gs) || gs->myEngineLevels.empty() || gs->myWheelsLevels.empty()) return 0.f;
  // The last entries stand for the best parts, so both tables must be ordered by rising level.
  return gs->myEngineLevels.back().mySpeed.maxSpeed + gs->myWheelsLevels.back().mySpeed.maxSpeed;
}

float lobbySystem::MinSpeed() const {
  if (!ENG_EXPECT(gs)) return 0.f;
  const float ceiling = gs->startMaxSpeed * gs->lobbyMinSpeedStartMaxCoef;
  // A share of the cap, held under a ceiling: a cap of 100 at 0.3 gives 30, but a ceiling of 20
  // makes the floor 20. The inner max keeps the upper bound from falling below 0, which clamp does
  // not allow.
  return std::clamp(SpeedCap() * gs->lobbyMinSpeedCoef, 0.f, std::max(0.f, ceiling));
}

float lobbySystem::RoadSpeed() const {
  // A scene without a road rides as if the road matched the asked speed at once.
  return myEnvSystem ? myEnvSystem->curSpeed : targetSpeed;
}

float lobbySystem::MoneyRate() const {
  // Timer units per second for PayIncome: with a proportion speed of 4 and the road at half the
  // cap, the rate is 2.
  return eng::lerp(0.f, ENG_EXPECT(gs) ? gs->lobbyMoneyProportionSpeed : 0.f,
                   eng::inverseLerp(0.f, SpeedCap(), RoadSpeed()));
}

int32_t lobbySystem::RestingEarnings(int64_t _seconds) const {
  if (!ENG_EXPECT(gs) || _seconds <= 0) return 0;
  const float rate = eng::lerp(0.f, gs->lobbyMoneyProportionSpeed, eng::inverseLerp(0.f, SpeedCap(), MinSpeed()));
  // The same rate as MoneyRate, but taken at the floor speed and without touching the ride's
  // state. A rate of 2 over 600 s makes 120 payouts; part payouts count here as well.
  const float payouts = rate / kMoneyTimerFull * static_cast<float>(_seconds);
  return money::round(payouts * static_cast<float>(PayoutAmount()));
}

int32_t lobbySystem::PayoutAmount() const {
  // An empty bike table pays 0, which keeps GetBikeByLevel below from being asked for an entry
  // that does not exist.
  if (!ENG_EXPECT(gs && pm) || gs->heroBikeLevelsDetailsNumber.empty()) return 0;
  return money::scaled(gs->GetIncomeByLevel(pm->incomeLevel()), gs->GetBikeByLevel(pm->bikeLevel()).incomeMultiplier);
}

/*
 * Runs the game's screen panels: it takes hub events and direct calls from other modules and turns
 * them into showing, hiding and feeding the panels. Init must come first, since it checks the
 * scene references that the rest of the code uses without testing, prepares the panels and only
 * then subscribes to the hub. Button presses travel the other way, going out as hub events for the
 * purchase, the money change or the race start. Leaving a race goes through a fade to black whose
 * callback loads the loader scene. Flags such as inRaceAvailable, blockButton and playStarted are
 * shared between the handlers and decide which requests are dropped.
 */
#include "game/ui/uiManager.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Camera.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/coinFlightUI.h"
#include "game/ui/hapticManager.h"
#include "game/ui/raceDebugPanelUI.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/speedomentrUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/tutorPanelUI.h"
#include "game/ui/winPanelUI.h"

namespace {

constexpr const char* kLoaderScene = "Loader";

// The whole part of a setting, kept inside the int range so a wild value
// cannot overflow the conversion.
int wholePart(float v) {
  // Both tests are written negated so that NaN, which fails every comparison, ends here and
  // returns the int minimum. INT_MAX rounds up to 2147483648 as a float, so the strict test on the
  // next line lets through only values that fit an int. An ordinary 49.9 gives 49.
  if (!(v > static_cast<float>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  if (!(v < static_cast<float>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// Switches the whole game object that carries the component, not just the component. The pointer
// is not tested, so it must be one that CheckSceneReferences covers.
void show(eng::Component* c, bool on) { c->gameObject().setActive(on); }

}  // namespace

void uiManager::injectFields(Injector& in) {
  in(em);
  in(gs);
  in(pm);
  in(hm);
}

// Two panel references are left out of this table: coinFlight, which is optional and tested where
// it is used, and raceClockPanel. Code that uses either has to allow for null. A new panel that is
// used without a test belongs in the table.
void uiManager::CheckSceneReferences() const {
  // A missing panel is a scene mistake; stop the boot naming it rather than
  // fail somewhere later in play.
  const std::pair<const char*, const void*> refs[] = {
      {"lm", lm},
      {"buttonsPanel", buttonsPanel},
      {"moneyPanelLobby", moneyPanelLobby},
      {"moneyPanelRace", moneyPanelRace},
      {"speedPanel", speedPanel},
      {"timerPanel", timerPanel},
      {"raceTextPanel", raceTextPanel},
      {"raceLinePanel", raceLinePanel},
      {"raceAvailablePage", raceAvailablePage},
      {"bikeAvailablePage", bikeAvailablePage},
      {"raceBackButton", raceBackButton},
      {"tutorPanel", tutorPanel},
      {"mergePanel", mergePanel},
      {"winPanel", winPanel},
      {"blackScreenTop", blackScreenTop},
      {"blackScreenButtom", blackScreenButtom},
      {"fpsObj", fpsObj},
      {"raceDebugPanel", raceDebugPanel},
  };
  // Stops at the first null in table order, so with several references missing the message names
  // just one.
  for (const auto& [name, ref] : refs)
    if (!ref) throw std::logic_error(std::string("uiManager: ") + name + " is not set in the scene");
}

// The order matters. The check runs before anything dereferences a panel, and the hub listeners go
// on last, so no event reaches a panel that has not been set up or a curLevel that is still null.
void uiManager::Init() {
  CheckSceneReferences();
  lm->OnFinishInitialize.add(myCallback::bind(this, &uiManager::AfterLevelInit));
  waitsForLevelInit_ = true;
  InitLobbyPanels();
  InitRacePanels();
  UpdateListeners(true);
}

void uiManager::InitLobbyPanels() {
  moneyPanelLobby->Init();
  // A reward paid on the race's result card lands on the counter once play starts.
  if (const auto landed = engine().handoff().take(winPanelUI::kLandedRewardKey); landed && *landed > 0) {
    // The counter starts short by the reward and gets it back in StartPlay. With 1000 in hand and
    // 300 landed it is held at 700 on the way to 1000. Taking the smaller of the two keeps the
    // start from going below zero: with 200 in hand and 300 landed, the landing is 200 and the
    // start 0.
    landedReward_ = static_cast<int32_t>(std::min<int64_t>(*landed, pm->money()));
    moneyPanelLobby->HoldForLanding(pm->money() - landedReward_, pm->money());
  }
  show(moneyPanelRace, false);
  raceTextPanel->Init();
  speedPanel->Init(gs->uiSpeedMultiplier);
  show(speedPanel, false);
  show(raceAvailablePage, false);
  show(bikeAvailablePage, false);
  // A level without a camera is allowed here; the tutorial panel then gets a null camTransform.
  eng::Camera* cam = lm->GetCamera();
  tutorPanel->camTransform = cam ? &cam->transform() : nullptr;
  tutorPanel->SetState(tutorState::wait);
  show(mergePanel, false);
}

void uiManager::InitRacePanels() {
  // Keeps a pointer to the level inside the settings, not a copy, so the settings must outlive
  // this component.
  curLevel = &gs->GetCurrentLevel(pm->raceLevelIndex(), pm->racesRandomLevel());
  if (gs->showRaceEnemyDebugPanel) raceDebugPanel->Init(*curLevel);
  show(raceDebugPanel, false);
  fpsObj->setActive(gs->showFps);
  // One marker per rival and one for the hero.
  raceLinePanel->Init(static_cast<int>(curLevel->levelEnemies.size()) + 1);
  show(raceLinePanel, false);
  show(winPanel, false);
  raceBackButton->setActive(false);
  // The one binding of the back button (the lobby's buttons are the button panel's).
  if (auto* b = raceBackButton->getComponent<eng::Button>())
    b->addListener([this] { PressRaceBackButton(); });
  else
    engine().log().warning("uiManager: raceBackButton has no Button, so a race cannot be left early");
}

// Runs once: it takes itself off the level's callback and clears the flag, so onDestroy will not
// try to remove it again. The button panel is set up here rather than in Init because it is handed
// the level manager after that has finished initializing.
void uiManager::AfterLevelInit() {
  lm->OnFinishInitialize.remove(myCallback::bind(this, &uiManager::AfterLevelInit));
  waitsForLevelInit_ = false;
  buttonsPanel->Init(lm);
}

// Each flag records a subscription that was really made. If Init throws in the reference check,
// both are still false and neither the hub nor the level is touched. Without these removals the
// callbacks would keep pointing at a destroyed object.
void uiManager::onDestroy() {
  if (subscribed_) UpdateListeners(false);
  if (waitsForLevelInit_ && lm) lm->OnFinishInitialize.remove(myCallback::bind(this, &uiManager::AfterLevelInit));
}

// One table serves both subscribing and unsubscribing, so a handler added here is also removed on
// destruction.
void uiManager::UpdateListeners(bool _value) {
  subscribed_ = _value;
  using E = EventTypes;
  using Handler = void (uiManager::*)(const std::any&);
  auto on = [&](E type, Handler handler) { em->UpdateListeners(_value, type, GameEvent::bind(this, handler)); };
  on(E::START_PLAY, &uiManager::StartPlay);
  on(E::CHANGE_UI, &uiManager::ChangeUI);
  on(E::UI_BLACKSCREEN, &uiManager::ShowBlackScreen);
  on(E::MAKE_RACE_AVAILABLE, &uiManager::RaceAvailableActivation);
  on(E::MAKE_BIKE_AVAILABLE, &uiManager::BikeAvailableActivation);
  on(E::RACE_UI_TEXT, &uiManager::RaceUIText);
  on(E::STOP_RACE_UI_TEXT, &uiManager::StopRaceUIText);
  on(E::ADD_DETAIL_TO_BIKE, &uiManager::AddDetail);
  on(E::ACTIVATE_WIN_RACE, &uiManager::ActivateWinPage);
  // ActivateTutor and DeactivateTutor each have two overloads; the cast picks the one that takes
  // the event payload.
  on(E::ACTIVATE_TUTOR, static_cast<Handler>(&uiManager::ActivateTutor));
  on(E::ACTIVATE_WORLD_TUTOR, &uiManager::ActivateWorldTutor);
  on(E::DEACTIVATE_TUTOR, static_cast<Handler>(&uiManager::DeactivateTutor));
}

// --- Event handlers ---

void uiManager::ChangeUI(const std::any&) {
  buttonsPanel->UpdateButtons();
  moneyPanelLobby->SetMoney();
}

void uiManager::ShowBlackScreen(const std::any& _data) {
  using request_t = std::shared_ptr<blackScreenActivationContainer>;
  const request_t& request = payloadAs<request_t>(_data, "a blackScreenActivationContainer");
  if (!request) throw std::logic_error("event payload is an empty blackScreenActivationContainer");
  // The routine takes the request by value, so the fade does not depend on the sender keeping the
  // shared record.
  startRoutine(SmoothBlackScreen(request->top ? blackScreenTop : blackScreenButtom, *request));
}

// Fades an image in one of two ways. Without loop, alpha runs once from start to end and the
// callback follows. With loop, it reaches the end value at half time, calls back there and
// returns. For a loop to black with amount 1 and time 0.4, alpha is 0.5 at 0.1 s, 1 at 0.2 s and
// 0.5 again at 0.3 s.
eng::Routine uiManager::SmoothBlackScreen(eng::Ref<eng::Image> _image, blackScreenActivationContainer _request) {
  const float startAlpha = _request.toBlack ? 0.f : _request.amount;
  const float endAlpha = _request.toBlack ? _request.amount : 0.f;
  const float time = _request.time;
  const float half = time * 0.5f;
  if (!_image) co_return;
  _image->setAlpha(startAlpha);
  float timer = 0.f;
  bool called = false;
  while (timer < time) {
    timer += engine().time().deltaTime();
    float progress = 0.f;
    if (!_request.loop) {
      progress = eng::inverseLerp(0.f, time, timer);
    } else if (timer < half) {
      progress = eng::inverseLerp(0.f, half, timer);
    } else {
      // A long frame that jumps from the first half past the end still lands in this branch, so
      // the callback is not skipped. The flag keeps later frames of the second half from calling
      // it again.
      if (!called) {
        // The turning point: the screen is as dark as it gets.
        called = true;
        _request.callback();
      }
      // The bounds are swapped on purpose: progress is 1 at half time and falls to 0 at the full
      // time.
      progress = eng::inverseLerp(time, half, timer);
    }
    // The image may go with its scene while the callback runs; the fade just ends.
    if (!_image) co_return;
    _image->setAlpha(eng::lerp(startAlpha, endAlpha, progress));
    co_await eng::nextFrame();
    if (!_image) co_return;
  }
  // The last frame rarely hits the end time exactly, so the final alpha is set outright. Without
  // loop the callback comes after that, when the image already has its end value.
  if (_request.loop) {
    _image->setAlpha(startAlpha);
  } else {
    _image->setAlpha(endAlpha);
    _request.callback();
  }
}

void uiManager::OpenUnlockPage(eng::Component* _page, bool _raceUnlock) {
  // A detail held on the merge panel goes back to its cell first: ending
  // that drag lifts its own block of road taps, and the page's must hold.
  mergePanel->AvailableActivation();
  BlockInputTouch(true);
  inUnlockPage = true;
  // A race unlock raises the flag that makes the tutorial handlers drop requests. A bike unlock
  // instead lifts blockButton, because the bike that held the race button back is now being
  // announced.
  if (_raceUnlock)
    inRaceAvailable = true;
  else
    blockButton = false;
  buttonsPanel->ActivateButton(false);
  show(tutorPanel, false);
  show(_page, true);
  show(mergePanel, false);
}

void uiManager::RaceAvailableActivation(const std::any&) {
  OpenUnlockPage(raceAvailablePage, true);
  // The page gets its ending as a callback, and CloseUnlockPage runs only from there. A page that
  // never calls it would leave touches blocked and the merge panel hidden.
  raceAvailablePage->ActivatePage(myCallback::bind(this, &uiManager::FinRaceActivationPage));
}

void uiManager::BikeAvailableActivation(const std::any&) {
  OpenUnlockPage(bikeAvailablePage, false);
  const bikeLevelContainer& bike = gs->GetBikeByLevel(pm->bikeLevel());
  bikeAvailablePage->ActivatePage(myCallback::bind(this, &uiManager::FinBikeActivationPage), bike.myIcon,
                                  bike.incomeMultiplier);
}

// Undoes OpenUnlockPage for both kinds of page, so it clears every flag whichever one was open.
// Touches are let through last, once the panels are back.
void uiManager::CloseUnlockPage() {
  blockButton = false;
  inRaceAvailable = false;
  inUnlockPage = false;
  buttonsPanel->ActivateButton(true);
  show(tutorPanel, true);
  show(mergePanel, true);
  BlockInputTouch(false);
}

void uiManager::FinRaceActivationPage() {
  CloseUnlockPage();
  // Must follow CloseUnlockPage: while inRaceAvailable is still set, ActivateTutor would drop this
  // hint.
  ActivateTutor(tutorState::raceButtonTap);
  em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE);
}

void uiManager::FinBikeActivationPage() {
  CloseUnlockPage();
  em->InvokeEvent(EventTypes::FIN_ADD_DETAIL_TO_BIKE);
}

void uiManager::RaceUIText(const std::any&) {
  show(raceDebugPanel, gs->showRaceEnemyDebugPanel);
  show(moneyPanelLobby, false);
  // The title reads as the player counts levels, from 1; any space between
  // the name and the number belongs to the name.
  const std::string title = curLevel->raceName + std::to_string(static_cast<int64_t>(pm->mainLevel()) + 1);
  const std::string line = raceCardLine.empty() ? curLevel->raceDescription : raceCardLine;
  // The local line holds its own copy of the text, so it outlives this clear, and the next card
  // falls back to the level's description.
  raceCardLine.clear();
  raceTextPanel->ActivatePanelText(2.f, title, line);
}

void uiManager::StopRaceUIText(const std::any&) { raceTextPanel->DeactivatePanelText(); }

// Writes the same whole number as current and maximum nitro, so a call also sets the gauge back to
// full. A setting of 150.7 gives 150 for both.
void uiManager::SetNitroScale() {
  const int nitro = wholePart(gs->GetNitroByLevel(pm->nitroLevel()).nitroAmount);
  speedPanel->curNitro = static_cast<float>(nitro);
  speedPanel->maxNitro = static_cast<float>(nitro);
}

void uiManager::AddDetail(const std::any&) {
  // The player manager heard this event first and already holds the new level.
  SetNitroScale();
  buttonsPanel->UpdateButtons();
}

// The place counts from 0, and the win panel adds one for its caption, so 0 reads as "1st place".
// The reward passed on is the level's base amount; the win panel scales it by place.
void uiManager::ActivateWinPage(const std::any& _data) {
  const int32_t place = payloadAs<int32_t>(_data, "an int place");
  show(winPanel, true);
  winPanel->ActivatePanel(place, lm->GetRaceLevelReward());
}

void uiManager::ActivateTutor(const std::any& _data) {
  ActivateTutor(payloadAs<tutorState>(_data, "a tutorial state"));
}

// The race-page guard sits in this overload, so it covers both hub events and direct calls such as
// the one in FinRaceActivationPage.
void uiManager::ActivateTutor(tutorState _state) {
  if (!inRaceAvailable) tutorPanel->ActivateTutor(_state);
}

void uiManager::ActivateWorldTutor(const std::any& _data) {
  if (inRaceAvailable) return;
  // The request may come without a record; the overlay decides what that means.
  std::shared_ptr<worldTutorContainer> request;
  if (_data.has_value()) request = payloadAs<std::shared_ptr<worldTutorContainer>>(_data, "a worldTutorContainer");
  tutorPanel->ActivateWorldTutor(request);
}

void uiManager::DeactivateTutor(const std::any& _data) {
  DeactivateTutor(payloadAs<tutorState>(_data, "a tutorial state"));
}

void uiManager::DeactivateTutor(tutorState _state) {
  if (!inRaceAvailable) tutorPanel->DeactivateTutor(_state);
}

// Goes straight to the panel, past the inRaceAvailable guard, so it takes effect even while the
// race-unlock page is up.
void uiManager::CloseLobbyHints() { tutorPanel->SetState(tutorState::wait); }

// --- Buttons ---

void uiManager::RaiseMoneyChange(int32_t _price) {
  // Prices are never negative; the guard only keeps the negation defined.
  const int32_t change = _price == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -_price;
  // The event carries a signed change: a price of 50 goes out as -50, while the win panel sends
  // its reward as a positive amount through the same event.
  em->InvokeEvent(EventTypes::MONEY_CHANGE, change);
}

// The price arrives by value, so the amount charged stays the same whatever the handlers of the
// press event change first.
void uiManager::PressIncomeButton(int32_t _price) {
  em->InvokeEvent(EventTypes::PRESS_INCOME_BUTTON);
  RaiseMoneyChange(_price);
  hm->LightHaptic();
}

void uiManager::PressSpawnButton(int32_t _price) {
  em->InvokeEvent(EventTypes::PRESS_SPAWN_BUTTON);
  RaiseMoneyChange(_price);
  hm->LightHaptic();
}

void uiManager::PressDeskButton(int32_t _price) {
  em->InvokeEvent(EventTypes::INCREASE_MERGE_DESK_LEVEL);
  RaiseMoneyChange(_price);
  hm->LightHaptic();
  BlockInputTouch(false);
}

void uiManager::StartPlay(const std::any&) {
  playStarted = true;
  // Completes the hold begun in InitLobbyPanels. The amount is then zeroed, so another START_PLAY
  // does not land it twice.
  if (landedReward_ > 0) moneyPanelLobby->LandReward(landedReward_);
  landedReward_ = 0;
}

void uiManager::PressRaceButton() {
  // Not in the opening fade: the race would start before the level has.
  if (blockButton || !playStarted) return;
  buttonsPanel->ActivateButton(false);
  // The button and its pointer hint are dealt with before GO_RACE goes out, so its handlers do not
  // start with the lobby's hint still asked for.
  DeactivateTutor(tutorState::raceButtonTap);
  em->InvokeEvent(EventTypes::GO_RACE);
  hm->LightHaptic();
}

void uiManager::PressRaceBackButton() { FadeToLoader(); }

void uiManager::FadeToLoader() {
  auto request = std::make_shared<blackScreenActivationContainer>();
  request->callback = myCallback::bind(this, &uiManager::ReloadScene);
  request->toBlack = true;
  request->top = true;
  request->loop = false;
  request->time = 0.4f;
  request->amount = 1.f;
  // The request goes through the hub and comes back to ShowBlackScreen, so it works only while
  // this manager is subscribed. With loop off, ReloadScene runs once the screen is fully black.
  em->InvokeEvent(EventTypes::UI_BLACKSCREEN, request);
}

void uiManager::ReloadScene() { engine().scenes().loadScene(kLoaderScene); }

void uiManager::PressNextButton() {
  // Down to black before the loader, as the back button goes, so the way back
  // to the lobby never flashes.
  FadeToLoader();
}

void uiManager::BlockInputTouch(bool _active) { em->InvokeEvent(EventTypes::BLOCK_INPUT_TOUCH, _active); }

// --- Panels ---

void uiManager::ActivateSpeed(bool _active, bool _blockNitro, bool _moveNitro) {
  show(speedPanel, _active);
  // When hiding, the other arguments are ignored and the panel keeps its old values.
  if (!_active) return;
  const int nitro = wholePart(gs->GetNitroByLevel(pm->nitroLevel()).nitroAmount);
  speedPanel->ActivateSpeed(wholePart(gs->startMaxSpeed), nitro, _blockNitro, _moveNitro);
  SetNitroScale();
}

void uiManager::SetSpeedUpdate(float _speed, float _nitro) { speedPanel->SpeedUpdate(_speed, _nitro); }

void uiManager::SetNitroColor(bool _recharge) { speedPanel->SetNitroColor(_recharge); }

void uiManager::MakeNitroTap() { speedPanel->MakeNitroTap(); }

void uiManager::ActivateRace(bool _active) { speedPanel->ActivateRace(_active); }

void uiManager::ActivateReadyTimer(int _numbers, float _time) { timerPanel->ActivateTimer(_numbers, _time); }

void uiManager::ActivateRaceLine(bool _active) {
  show(raceLinePanel, _active);
  raceLinePanel->ActivateLine(_active);
  // The back button follows the race line, so a race can be left early only while the line is
  // shown.
  raceBackButton->setActive(_active);
}

void uiManager::UpdateRaceLine(const std::vector<float>& _progs) { raceLinePanel->UpdateRaceLine(_progs); }

void uiManager::ActivateRaceMoney(bool _active) {
  raceMoneyActive = _active;
  show(moneyPanelRace, _active);
}

void uiManager::SetMoneyUpdate(float _prog) { moneyPanelLobby->UpdateMoney(_prog); }

void uiManager::IncreaseLobbyMoney(int32_t _newAmount, int32_t _amount) {
  moneyPanelLobby->IncreaseMoney(_newAmount, _amount);
  // The coins need a place to start from. Without a hero or a coinFlight the counter still goes
  // up, just without the flight.
  const std::optional<eng::Vec3> hero = lm ? lm->GetHeroPosition() : std::nullopt;
  if (coinFlight && hero) coinFlight->Fly(*hero, coinFlightUI::kCoinsPerPayout);
}

void uiManager::IncreaseRaceMoney(int32_t _newAmount, int32_t _amount) {
  moneyPanelRace->IncreaseMoney(_newAmount, _amount);
}

void uiManager::ActivateMergePanel(bool _active) { show(mergePanel, _active); }

void uiManager::UpdateDebugEnemyParams(const std::vector<DebugEnemyParamsContainer>& _containers) {
  raceDebugPanel->UpdateEnemyParams(_containers);
}

void uiManager::UpdateDebugHeroParams(const DebugEnemyParamsContainer& _container) {
  raceDebugPanel->UpdateHeroParams(_container);
}

// Works with either pointer null. The hint flags are the caller's own, taken by reference, and
// each is cleared before its event is sent, so a repeated call sends nothing more. The events come
// back through the hub to uiManager::DeactivateTutor.
void CloseRaceHud(uiManager* _um, eventManager* _em, bool& _inMultyTutor, bool& _inSwipeTutor) {
  if (_um) {
    _um->ActivateSpeed(false, false, false);
    _um->ActivateRaceLine(false);
    _um->ActivateRaceMoney(false);
  }
  if (_inMultyTutor) {
    _inMultyTutor = false;
    if (_em) _em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::multyHand);
  }
  if (_inSwipeTutor) {
    _inSwipeTutor = false;
    if (_em) _em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::raceSwipe);
  }
}

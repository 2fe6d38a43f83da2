/*
 * Switches the game scene between lobby and race. Init checks the scene references, initialises
 * both controllers, enters the lobby and asks for the opening fade. After that GO_RACE and
 * GO_LOBBY only request a black screen, and the mode changes when its callback runs ActivateRace
 * or ActivateLobby. myState records the current mode and decides which camera and hero the getters
 * return.
 */
#include "game/core/levelManager.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/core/Payloads.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/hero/heroView.h"
#include "game/lobby/heroLobbySystem.h"
#include "game/lobby/lobbySystem.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/race/physics/racePhysicsSystem.h"
#include "game/race/raceSystem.h"
#include "game/ui/uiManager.h"

namespace {

// Listeners must read the payload as a shared_ptr to this container, the exact type stored in the
// event. The callbacks passed in hold a plain pointer to the levelManager, so it has to live until
// the fade calls back.
std::shared_ptr<blackScreenActivationContainer> fadeRequest(float time, bool loop, bool toBlack, myCallback cb) {
  auto r = std::make_shared<blackScreenActivationContainer>();
  r->callback = std::move(cb);
  r->toBlack = toBlack;
  r->top = true;
  r->loop = loop;
  r->time = time;
  r->amount = 1.f;
  return r;
}

void require(const void* ref, const char* what) {
  if (!ref) throw std::logic_error(std::string("levelManager: ") + what + " is not set in the scene");
}

}  // namespace

void levelManager::injectFields(Injector& in) {
  in(em);
  in(pm);
  in(um);
  in(gs);
}

void levelManager::Init() {
  require(myLobby, "myLobby");
  if (usePhysicsRace) {
    require(myPhysicsRace, "myPhysicsRace");
    // Must follow the check above, which makes it valid to look inside myPhysicsRace.
    require(myPhysicsRace->myHeroSystem, "myPhysicsRace.myHeroSystem");
  } else {
    require(myRace, "myRace");
  }
  // The scene's own setting has to be saved before ActivateLobby overwrites it with High;
  // ActivateRace puts it back.
  if (directionLight)
    defaultShadows_ = directionLight->shadowResolution;
  else
    engine().log().warning("levelManager: no directionLight in the scene, shadow quality stays as it is");

  // The controllers are initialised before ActivateLobby below switches them on and off.
  myLobby->Init();
  if (usePhysicsRace)
    myPhysicsRace->myHeroSystem->Init();
  else
    myRace->Init();
  ActivateLobby();
  UpdateListeners(true);
  // The scene opens black and clears; play starts once it is clear.
  em->InvokeEvent(EventTypes::UI_BLACKSCREEN,
                  fadeRequest(0.6f, false, false, myCallback::bind(this, &levelManager::CallbackStart)));
  OnFinishInitialize.invoke();
}

void levelManager::onDestroy() {
  // If a missing reference made Init throw, nothing was subscribed and there is nothing to remove.
  if (subscribed_) UpdateListeners(false);
}

void levelManager::UpdateListeners(bool _value) {
  subscribed_ = _value;
  em->UpdateListeners(_value, EventTypes::GO_RACE, GameEvent::bind(this, &levelManager::GoRace));
  em->UpdateListeners(_value, EventTypes::GO_LOBBY, GameEvent::bind(this, &levelManager::GoLobby));
}

void levelManager::ActivateLobby() {
  // The lobby is a small scene close to the camera: sharper shadows pay off.
  if (directionLight) directionLight->shadowResolution = eng::ShadowResolution::High;
  // Set first, so that code called from the steps below already gets the lobby camera and hero
  // from the getters.
  SetState(State::inLobby);
  myLobby->gameObject().setActive(true);
  myLobby->ActivateLobby(true);
  if (usePhysicsRace) {
    myPhysicsRace->ActivateRace(false);
    myPhysicsRace->gameObject().setActive(false);
    // The spline race never runs in this mode; keep it out of sight.
    if (myRace) myRace->gameObject().setActive(false);
  } else {
    // The race is told to stop while its object is still active, and only then is the object
    // switched off.
    myRace->ActivateRace(false);
    myRace->gameObject().setActive(false);
  }
}

// Runs as the callback of the fade that GoRace requests. The race is switched on before the lobby
// is switched off, and the race text is requested last, once the mode change is complete.
void levelManager::ActivateRace() {
  if (directionLight) directionLight->shadowResolution = defaultShadows_;
  SetState(State::inRace);
  if (usePhysicsRace) {
    myPhysicsRace->ActivateRace(true);
    myPhysicsRace->gameObject().setActive(true);
  } else {
    myRace->ActivateRace(true);
    myRace->gameObject().setActive(true);
  }
  myLobby->ActivateLobby(false);
  myLobby->gameObject().setActive(false);
  um->CloseLobbyHints();
  em->InvokeEvent(EventTypes::RACE_UI_TEXT);
}

void levelManager::GoRace(const std::any&) {
  // The garage closes at once, but myState stays inLobby until the fade calls ActivateRace.
  myLobby->CloseGarage();
  em->InvokeEvent(EventTypes::UI_BLACKSCREEN,
                  fadeRequest(1.f, true, true, myCallback::bind(this, &levelManager::ActivateRace)));
}

void levelManager::GoLobby(const std::any&) {
  em->InvokeEvent(EventTypes::UI_BLACKSCREEN,
                  fadeRequest(1.f, true, true, myCallback::bind(this, &levelManager::ActivateLobby)));
}

void levelManager::CallbackStart() { em->InvokeEvent(EventTypes::START_PLAY); }

// In the lobby, and also before Init since inLobby is the initial state, this is the lobby camera.
// Callers must expect null when the controller or its camera is not set.
eng::Camera* levelManager::GetCamera() const {
  if (myState != State::inRace) return myLobby ? myLobby->myLobbyCam : nullptr;
  if (usePhysicsRace) return myPhysicsRace ? myPhysicsRace->myRaceCam : nullptr;
  return myRace ? myRace->myRaceCam : nullptr;
}

racePhysicalHeroSystem* levelManager::GetPhysicsHeroSystem() const {
  return usePhysicsRace && myPhysicsRace ? myPhysicsRace->myHeroSystem : nullptr;
}

heroView* levelManager::GetHero() const {
  if (myState == State::inRace) return myRace ? myRace->GetHero() : nullptr;
  // Each link is checked in turn, so a lobby without a hero system gives null.
  return myLobby && myLobby->myHeroSystem ? myLobby->myHeroSystem->myHero : nullptr;
}

std::optional<eng::Vec3> levelManager::GetHeroPosition() const {
  const heroView* hero = GetHero();
  if (!hero) return std::nullopt;
  // Read anew at each call; the result is a copy and does not follow the hero.
  return hero->transform().position();
}

// This and GetRaceLevelReward need myRace to be set, which Init demands only for the spline race.
int levelManager::GetRaceEnemyCount() const { return static_cast<int>(myRace->GetEnemies().size()); }

int levelManager::GetRaceLevelReward() const { return myRace->GetLevelReward(); }

bool levelManager::CheckFreeSpaceInMerge() const { return myLobby->CheckFreeSpaceInMerge(); }

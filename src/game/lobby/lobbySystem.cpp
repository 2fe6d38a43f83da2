#include "game/lobby/lobbySystem.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/lobby/heroLobbySystem.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/gameplaySettingsSO.h"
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
}

void lobbySystem::Init() {
  if (myHeroSystem) myHeroSystem->Init();
  if (mergeSystem* desk = Desk()) desk->Init();
}

void lobbySystem::onDestroy() {
  if (subscribed_) UpdateListeners(false);
}

void lobbySystem::ActivateLobby(bool _active) {
  isMoving = _active;
  if (_active != subscribed_) UpdateListeners(_active);
  if (mergeSystem* desk = Desk()) {
    if (_active) desk->GenerateSaveDetails();
    desk->ActivateInput(_active);
  }
  // Each lobby visit counts its own taps for the level analytics.
  if (_active) sessionTouchCount = 0;
}

void lobbySystem::UpdateListeners(bool _value) {
  if (!em) return;
  subscribed_ = _value;
  em->UpdateListeners(_value, EventTypes::PRESS_SPAWN_BUTTON, GameEvent::bind(this, &lobbySystem::PressSpawn));
  em->UpdateListeners(_value, EventTypes::INCREASE_MERGE_DESK_LEVEL,
                      GameEvent::bind(this, &lobbySystem::IncreaseMergeDeskLevel));
}

void lobbySystem::PressSpawn(const std::any&) {
  if (mergeSystem* desk = Desk()) desk->SpawnDetail();
}

void lobbySystem::IncreaseMergeDeskLevel(const std::any&) {
  if (mergeSystem* desk = Desk()) desk->ChangeDesk();
}

bool lobbySystem::CheckFreeSpaceInMerge() {
  // Without a desk in the scene nothing can be full: a spawn is refused for
  // lack of room only when a desk answers for itself.
  mergeSystem* desk = Desk();
  return desk ? desk->CheckFreeSpace() : true;
}

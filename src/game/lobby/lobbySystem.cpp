#include "game/lobby/lobbySystem.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/lobby/heroLobbySystem.h"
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
}

void lobbySystem::ActivateLobby(bool _active) {
  isMoving = _active;
  // Each lobby visit counts its own taps for the level analytics.
  if (_active) sessionTouchCount = 0;
}

bool lobbySystem::CheckFreeSpaceInMerge() {
  // There is no garage in the scene yet, so nothing can be full: a spawn is
  // never refused for lack of room until the desk answers for itself.
  return true;
}

#include "game/lobby/heroLobbySystem.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"

void heroLobbySystem::injectFields(Injector& in) {
  in(lm);
  in(pm);
  in(gs);
  in(em);
  in(hm);
}

void heroLobbySystem::Init() {
  // At start-up the level manager is in the lobby, so this is the lobby camera.
  myCam = lm ? lm->GetCamera() : nullptr;
}

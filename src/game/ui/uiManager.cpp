#include "game/ui/uiManager.h"

#include "game/core/gameDependencyProvider.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"

void uiManager::injectFields(Injector& in) {
  in(em);
  in(gs);
  in(pm);
}

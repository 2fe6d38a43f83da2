#include "game/merge/mergePanelUI.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/uiManager.h"

void mergePanelUI::injectFields(Injector& in) {
  in(pm);
  in(gs);
  in(em);
  in(um);
  in(hm);
}

void mergePanelUI::AvailableActivation() {}

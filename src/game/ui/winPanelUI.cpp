#include "game/ui/winPanelUI.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/ui/uiManager.h"

void winPanelUI::injectFields(Injector& in) {
  in(um);
  in(gs);
  in(em);
}

void winPanelUI::ActivatePanel(int32_t, int32_t) {}

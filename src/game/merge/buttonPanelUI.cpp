#include "game/merge/buttonPanelUI.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/uiManager.h"

void buttonPanelUI::injectFields(Injector& in) {
  in(um);
  in(pm);
  in(em);
  in(gs);
}

void buttonPanelUI::Init(levelManager*) {}
void buttonPanelUI::ActivateButton(bool) {}
void buttonPanelUI::UpdateButtons() {}

#include "game/merge/moneyPanelUI.h"

#include "game/core/gameDependencyProvider.h"
#include "game/progress/playerManager.h"

void moneyPanelUI::injectFields(Injector& in) {
  in(pm);
}

void moneyPanelUI::Init() {}
void moneyPanelUI::SetMoney() {}
void moneyPanelUI::UpdateMoney(float) {}
void moneyPanelUI::IncreaseMoney(int32_t, int32_t) {}

#include "game/ui/raceDebugPanelUI.h"

void raceDebugPanelUI::Init(const levelSettingsSO&) {}
void raceDebugPanelUI::UpdateEnemyParams(const std::vector<DebugEnemyParamsContainer>&) {}
void raceDebugPanelUI::UpdateHeroParams(const DebugEnemyParamsContainer&) {}

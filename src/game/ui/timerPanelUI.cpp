#include "game/ui/timerPanelUI.h"

void timerPanelUI::ActivateTimer(int, float) {}

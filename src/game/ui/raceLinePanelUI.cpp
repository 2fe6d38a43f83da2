#include "game/ui/raceLinePanelUI.h"

void raceLinePanelUI::Init(int) {}
void raceLinePanelUI::ActivateLine(bool) {}
void raceLinePanelUI::UpdateRaceLine(const std::vector<float>&) {}

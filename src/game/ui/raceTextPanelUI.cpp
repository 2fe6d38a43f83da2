#include "game/ui/raceTextPanelUI.h"

void raceTextPanelUI::Init() {}
void raceTextPanelUI::ActivatePanelText(float, const std::string&, const std::string&) {}
void raceTextPanelUI::DeactivatePanelText() {}

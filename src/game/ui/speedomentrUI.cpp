#include "game/ui/speedomentrUI.h"

void speedomentrUI::Init(float) {}
void speedomentrUI::ActivateSpeed(int, int, bool, bool) {}
void speedomentrUI::SpeedUpdate(float, float) {}
void speedomentrUI::SetNitroColor(bool) {}
void speedomentrUI::MakeNitroTap() {}
void speedomentrUI::ActivateRace(bool) {}

#pragma once
#include "content/GameUi.h"

class uiManager;

namespace content {

// Hands the laid-out race line, count-down and title card to the panels the
// UI manager already holds, with the race line's marker template.
void setUpRacePanels(const GameUi& ui, uiManager& um);

}  // namespace content

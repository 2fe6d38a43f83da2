#pragma once
#include "content/GameUi.h"

class winPanelUI;

namespace content {

// Gives the laid-out result card its panel component, hands it the pieces and
// binds the two reward buttons to its press operations.
winPanelUI& setUpWinPanel(const WinPanelLayout& l);

}  // namespace content

#pragma once
#include "engine/core/Engine.h"

class welcomeBackUI;

namespace content {

struct GameUi;

// The "welcome back" card of money earned while away, modal over the lobby
// under the upper fade layer, wired to its panel. Names a script can press:
// welcomeCollectButton, welcomeX2Button.
welcomeBackUI& buildWelcomeBackPanel(eng::Engine& e, const GameUi& ui);

}  // namespace content

#pragma once
#include "content/GameUi.h"
#include "engine/core/Engine.h"

class gameplaySettingsSO;
class uiManager;

namespace content {

// Hands the laid-out purchase buttons, money counters and unlock pages to the
// game components the UI manager already holds, and gives them what only the
// scene knows: the button looks (ready, blinking, grey and flat), the spawn
// button's attention clip, the pages' opening and closing animations with
// their haptic beats, and the bike pictures of the bike page.
void setUpLobbyPanels(eng::Engine& e, const GameUi& ui, uiManager& um, const gameplaySettingsSO& gs);

}  // namespace content

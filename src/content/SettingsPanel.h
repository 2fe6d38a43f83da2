#pragma once
#include <string>

#include "engine/core/Engine.h"

class settingsPanelUI;

namespace content {

struct GameUi;

// The gear at the lobby's top right and the settings card it opens, laid out
// on the game canvas just under the upper fade layer and wired to their
// panel. Names a script can press: settingsButton, soundToggle, musicToggle,
// vibrationToggle, privacyButton, settingsCloseButton.
settingsPanelUI& buildSettingsPanel(eng::Engine& e, const GameUi& ui, const std::string& privacyPolicyUrl);

}  // namespace content

#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

class gameplaySettingsSO;
class servicesSettingsSO;
struct characterSettingsSO;

namespace content {

// A developer's choice of garage and race for every game scene, over what the
// scenes themselves say; unset leaves each scene's own choice.
struct SceneSwitches {
  std::optional<bool> useUIMerge;
  std::optional<bool> usePhysicsRace;
};

// The settings assets the scenes are built from, read and checked at start.
struct Assets {
  std::shared_ptr<gameplaySettingsSO> gameplay;
  // The riders' lean settings; without them the bikes ride upright (the hero
  // view warns).
  std::shared_ptr<const characterSettingsSO> character;
  // Keys and links of the outside services; without them the services start
  // with none (the analytics manager warns).
  std::shared_ptr<servicesSettingsSO> services;
  SceneSwitches forced;
};

// Reads and checks every settings asset under a folder, as a start does.
// Throws a SettingsError naming the file and the field of the first fault.
Assets readAssets(const std::string& assetsDir, eng::Log& log);

// Registers the scenes that need no settings (the ride sandbox).
void registerAll(eng::Engine& e);
// Registers every scene and template the game is made of: the sandbox, the
// "Loader" and one game scene per name in the settings' scene lists. Without
// gameplay settings only the sandbox can be built, and an error says so.
void registerAll(eng::Engine& e, const Assets& assets);
// The game is laid out for a 9:16 portrait screen. A wider window shows it in
// a 9:16 box between bars; a taller one (today's phones run to 9:21 and more)
// keeps the whole screen, the cameras keep their width and see more above
// and below, and the UI, matched to the width, spreads apart. Past 9:22 bars
// come above and below.
inline constexpr float kPortraitAspect = 9.f / 16.f;
inline constexpr eng::FrameFit kFrameFit{kPortraitAspect, 9.f / 22.f};
// The scene a cold start opens.
inline constexpr const char* kFirstScene = "Loader";

}  // namespace content

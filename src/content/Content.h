#pragma once
#include <memory>

#include "engine/core/Engine.h"

class gameplaySettingsSO;
class servicesSettingsSO;

namespace content {

// The settings assets the scenes are built from, read and checked at start.
struct Assets {
  std::shared_ptr<gameplaySettingsSO> gameplay;
  // Keys and links of the outside services; without them the services start
  // with none (the analytics manager warns).
  std::shared_ptr<servicesSettingsSO> services;
};

// Registers the scenes that need no settings (the ride sandbox).
void registerAll(eng::Engine& e);
// Registers every scene and template the game is made of: the sandbox, the
// "Loader" and one game scene per name in the settings' scene lists. Without
// gameplay settings only the sandbox can be built, and an error says so.
void registerAll(eng::Engine& e, const Assets& assets);
// The scene a cold start opens.
inline constexpr const char* kFirstScene = "Loader";

}  // namespace content

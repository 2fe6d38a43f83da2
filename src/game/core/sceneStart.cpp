/*
 * Builds the game context when the scene wakes, fills it with the managers that are set and then
 * hands it to the provider. The steps share one try block, so an exception from a failing step
 * skips the rest and its text is kept in bootError_ and logged.
 */
#include "game/core/sceneStart.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/gameManager.h"
#include "game/core/levelManager.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

namespace {

template <class T>
void registerModule(gameContext& ctx, T* module) {
  if (module) ctx.AddDependency(gameDependency::of<T>(module, true, true));
}

}  // namespace

void sceneStart::awake() {
  try {
    myContext = std::make_unique<gameContext>();
    RegisterManagers();
    provider = std::make_unique<gameDependencyProvider>(*myContext, gameObject());
  } catch (const std::exception& e) {
    // The scene cannot run half-booted; say why and leave it stopped.
    bootError_ = e.what();
    engine().log().error(bootError_);
  }
}

void sceneStart::RegisterManagers() {
  // The order of registration is the order of the Init calls.
  registerModule(*myContext, _gameManager);
  if (_gameplaySettings) {
    // Set before the settings are registered, so the random source is in place before the provider
    // is created. The context gets a raw pointer; the shared_ptr member keeps the settings alive.
    _gameplaySettings->random = &engine().random();
    myContext->AddDependency(gameDependency::of<gameplaySettingsSO>(_gameplaySettings.get(), true, false));
  }
  registerModule(*myContext, _playerManager);
  registerModule(*myContext, _inputManager);
  registerModule(*myContext, _hapticManager);
  registerModule(*myContext, _uiManager);
  registerModule(*myContext, _levelManager);
}

#include "game/core/sceneStart.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/uiManager.h"

void sceneStart::awake() {
  try {
    myContext = std::make_unique<gameContext>();
    if (_gameplaySettings) {
      _gameplaySettings->random = &engine().random();
      myContext->AddDependency(gameDependency::of<gameplaySettingsSO>(_gameplaySettings.get(), true, false));
    }
    if (_playerManager) myContext->AddDependency(gameDependency::of<playerManager>(_playerManager, true, true));
    if (_uiManager) myContext->AddDependency(gameDependency::of<uiManager>(_uiManager, true, true));
    provider = std::make_unique<gameDependencyProvider>(*myContext, gameObject());
  } catch (const std::exception& e) {
    // The scene cannot run half-booted; say why and leave it stopped.
    bootError_ = e.what();
    engine().log().error(bootError_);
  }
}

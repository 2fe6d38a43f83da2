#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/core/gameContext.h"
#include "game/core/gameDependencyProvider.h"

class gameplaySettingsSO;
class playerManager;
class uiManager;

// The bootstrap of a game scene: when it wakes it registers the scene's
// managers and the gameplay settings, injects every element below its object
// and runs the modules' Init in order (hub, game, player, input, haptics, UI,
// level). Managers not in this scene yet are simply not registered.
class sceneStart : public eng::Component {
 public:
  playerManager* _playerManager = nullptr;
  uiManager* _uiManager = nullptr;
  std::shared_ptr<gameplaySettingsSO> _gameplaySettings;

  std::unique_ptr<gameContext> myContext;
  std::unique_ptr<gameDependencyProvider> provider;

  void awake() override;
  // Empty after a good boot; otherwise what stopped it (also logged as an error).
  const std::string& bootError() const { return bootError_; }
  eventManager* hub() const { return myContext ? myContext->myEventManager.get() : nullptr; }

 private:
  std::string bootError_;
};

#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/core/gameContext.h"
#include "game/core/gameDependencyProvider.h"

class gameManager;
class gameplaySettingsSO;
class hapticManager;
class inputManager;
class levelManager;
class playerManager;
class uiManager;

// The bootstrap of a game scene: when it wakes it registers the scene's
// managers and the gameplay settings, injects every element below its object
// and runs the modules' Init in order (hub, game, player, input, haptics, UI,
// level). A manager left out of the scene is not registered; whoever needs it
// then stops the boot naming the missing type.
class sceneStart : public eng::Component {
 public:
  gameManager* _gameManager = nullptr;
  playerManager* _playerManager = nullptr;
  inputManager* _inputManager = nullptr;
  hapticManager* _hapticManager = nullptr;
  uiManager* _uiManager = nullptr;
  levelManager* _levelManager = nullptr;
  std::shared_ptr<gameplaySettingsSO> _gameplaySettings;

  std::unique_ptr<gameContext> myContext;
  std::unique_ptr<gameDependencyProvider> provider;

  void awake() override;
  // Empty after a good boot; otherwise what stopped it (also logged as an error).
  const std::string& bootError() const { return bootError_; }
  eventManager* hub() const { return myContext ? myContext->myEventManager.get() : nullptr; }

 private:
  void RegisterManagers();
  std::string bootError_;
};

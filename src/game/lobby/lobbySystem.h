#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

namespace eng {
class Camera;
}
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class heroLobbySystem;
class inputManager;
class playerManager;
class uiManager;

// The lobby controller. For now it holds the lobby camera and the tap count
// of the visit and knows whether the lobby is on; the ride, the taps and the
// garage join it with the lobby.
class lobbySystem : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  uiManager* um = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  eventManager* em = nullptr;
  hapticManager* hm = nullptr;

  eng::Camera* myLobbyCam = nullptr;
  heroLobbySystem* myHeroSystem = nullptr;

  // True while the lobby is active.
  bool isMoving = false;
  // Speed-up taps accepted since the lobby was last activated.
  int sessionTouchCount = 0;

  void injectFields(Injector& in) override;
  void Init();
  void ActivateLobby(bool _active);
  bool CheckFreeSpaceInMerge();
  eng::Camera* GetCamera() const { return myLobbyCam; }
};

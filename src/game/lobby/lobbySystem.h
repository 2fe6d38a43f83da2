#pragma once
#include <any>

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
class mergeSystem;
class playerManager;
class uiManager;

// The lobby controller. For now it holds the lobby camera and the tap count
// of the visit, knows whether the lobby is on and drives the 3D merge desk:
// it builds it, opens and closes it with the lobby and hands it the spawn and
// desk-upgrade events. The ride and the taps join it with the lobby.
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
  // The 3D desk is the garage unless the UI merge panel is chosen.
  bool useUIMerge = false;
  mergeSystem* myMergeSystem = nullptr;

  // True while the lobby is active.
  bool isMoving = false;
  // Speed-up taps accepted since the lobby was last activated.
  int sessionTouchCount = 0;

  void injectFields(Injector& in) override;
  void Init();
  void onDestroy() override;
  void ActivateLobby(bool _active);
  bool CheckFreeSpaceInMerge();
  eng::Camera* GetCamera() const { return myLobbyCam; }

 private:
  void UpdateListeners(bool _value);
  void PressSpawn(const std::any& _data);
  void IncreaseMergeDeskLevel(const std::any& _data);
  mergeSystem* Desk() const { return useUIMerge ? nullptr : myMergeSystem; }
  bool subscribed_ = false;
};

#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

namespace eng {
class Camera;
}
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class heroView;
class levelManager;
class playerManager;

// The lobby hero controller. For now it only takes the lobby camera; the hero
// on its bike is made here once the hero view exists, so myHero stays null.
class heroLobbySystem : public eng::Component, public iBaseGameElement {
 public:
  levelManager* lm = nullptr;
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eventManager* em = nullptr;
  hapticManager* hm = nullptr;

  heroView* myHero = nullptr;
  eng::Camera* myCam = nullptr;

  void injectFields(Injector& in) override;
  void Init();
  heroView* GetHero() const { return myHero; }
};

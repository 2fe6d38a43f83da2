#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

class eventManager;
class gameplaySettingsSO;
class hapticManager;
class inputManager;
class levelManager;
class playerManager;
class racePhysicsSystem;
class uiManager;

// The hero side of the physics race. For now it only finds its controller;
// the touches and the bike join it later.
class racePhysicalHeroSystem : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  gameplaySettingsSO* gs = nullptr;
  levelManager* lm = nullptr;
  playerManager* pm = nullptr;
  eventManager* em = nullptr;
  hapticManager* hm = nullptr;
  uiManager* um = nullptr;

  racePhysicsSystem* mySystem = nullptr;

  void injectFields(Injector& in) override;
  void Init();
};

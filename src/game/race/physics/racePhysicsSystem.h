#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

namespace eng {
class Camera;
}
class eventManager;
class inputManager;
class racePhysicalHeroSystem;
class uiManager;

// The controller of the physics race. For now it only knows its wait and
// ready states and holds its camera; the ride itself joins it later.
class racePhysicsSystem : public eng::Component, public iBaseGameElement {
 public:
  enum class State { wait = 0, ready = 1, speedTap = 2, race = 3, finish = 4 };

  uiManager* um = nullptr;
  eventManager* em = nullptr;
  inputManager* im = nullptr;

  racePhysicalHeroSystem* myHeroSystem = nullptr;
  eng::Camera* myRaceCam = nullptr;
  State myState = State::wait;

  void injectFields(Injector& in) override;
  void Init();
  void ActivateRace(bool _active);
  void SetState(State s) { myState = s; }
  eng::Camera* GetCamera() const { return myRaceCam; }
};

#include "game/race/physics/racePhysicsSystem.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/race/physics/racePhysicalHeroSystem.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

void racePhysicsSystem::injectFields(Injector& in) {
  in(um);
  in(em);
  in(im);
}

void racePhysicsSystem::Init() {
  if (myHeroSystem) myHeroSystem->Init();
}

void racePhysicsSystem::ActivateRace(bool _active) { SetState(_active ? State::ready : State::wait); }

#include "game/race/physics/racePhysicalHeroSystem.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

void racePhysicalHeroSystem::injectFields(Injector& in) {
  in(im);
  in(gs);
  in(lm);
  in(pm);
  in(em);
  in(hm);
  in(um);
}

void racePhysicalHeroSystem::Init() { mySystem = lm ? lm->GetRacePhysicsSystem() : nullptr; }

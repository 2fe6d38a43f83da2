#include "game/race/raceSystem.h"

#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"
#include "game/ui/uiManager.h"

void raceSystem::injectFields(Injector& in) {
  in(im);
  in(um);
  in(gs);
  in(pm);
  in(hm);
  in(em);
}

void raceSystem::Init() {
  if (trackWidth == 0.f) trackWidth = 3.f;
}

void raceSystem::ActivateRace(bool _active) { SetState(_active ? State::ready : State::wait); }

// No hero rides in this scene yet.
heroView* raceSystem::GetHero() const { return nullptr; }

// No rivals are created yet, so the list is empty.
const std::vector<enemyView*>& raceSystem::GetEnemies() const { return myEnemies; }

// The reward is only known once a race has finished, and no race can finish
// yet: nothing has been earned.
int raceSystem::GetLevelReward() const { return 0; }

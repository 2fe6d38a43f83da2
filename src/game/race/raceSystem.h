#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Roles.h"

namespace eng {
class Camera;
}
class enemyView;
class eventManager;
class gameplaySettingsSO;
class hapticManager;
class heroView;
class inputManager;
class playerManager;
class uiManager;

// The race controller. For now it holds the race camera and the two race
// statistics the analytics read, and knows only its wait and ready states;
// the hero, the track and the rivals join it with the race.
class raceSystem : public eng::Component, public iBaseGameElement {
 public:
  enum class State { wait = 0, ready = 1, speedTap = 2, race = 3, finish = 4 };

  inputManager* im = nullptr;
  uiManager* um = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  hapticManager* hm = nullptr;
  eventManager* em = nullptr;

  eng::Camera* myRaceCam = nullptr;
  // Lateral half-width of the road; 0 in the scene means the default 3.
  float trackWidth = 0.f;
  // Times the hero ran out of nitro in this race.
  int noNitroCount = 0;
  // Start speed built in the tap phase, 0..1.
  float tapSpeedProg = 0.f;
  State myState = State::wait;

  void injectFields(Injector& in) override;
  void Init();
  void ActivateRace(bool _active);
  void SetState(State s) { myState = s; }
  heroView* GetHero() const;
  const std::vector<enemyView*>& GetEnemies() const;
  int GetLevelReward() const;
  eng::Camera* GetCamera() const { return myRaceCam; }

 private:
  std::vector<enemyView*> myEnemies;
};

#pragma once
#include <any>
#include <optional>

#include "engine/core/Component.h"
#include "engine/fx/Light.h"
#include "engine/math/Math.h"
#include "game/core/CallbackList.h"
#include "game/core/Roles.h"

namespace eng {
class Camera;
}
class eventManager;
class gameplaySettingsSO;
class heroView;
class lobbySystem;
class playerManager;
class racePhysicalHeroSystem;
class racePhysicsSystem;
class raceSystem;
class uiManager;

// Owns which of the two modes of the game scene is active: boots both
// controllers, opens the scene with a fade-in from black and switches from the
// lobby to the race behind a black transition.
class levelManager : public eng::Component, public iBaseGameModule {
 public:
  enum class State { inLobby = 0, inRace = 1 };

  eventManager* em = nullptr;
  playerManager* pm = nullptr;
  uiManager* um = nullptr;
  gameplaySettingsSO* gs = nullptr;

  // Called once at the end of Init.
  CallbackList<> OnFinishInitialize;
  lobbySystem* myLobby = nullptr;
  raceSystem* myRace = nullptr;
  eng::Light* directionLight = nullptr;
  bool usePhysicsRace = false;
  racePhysicsSystem* myPhysicsRace = nullptr;
  State myState = State::inLobby;

  void injectFields(Injector& in) override;
  void Init() override;
  void onDestroy() override;

  void ActivateLobby();
  void ActivateRace();
  void GoRace(const std::any& _data);
  void GoLobby(const std::any& _data);
  void CallbackStart();
  void SetState(State s) { myState = s; }

  eng::Camera* GetCamera() const;
  heroView* GetHero() const;
  // Where the hero of the current mode is in the world, when there is one.
  std::optional<eng::Vec3> GetHeroPosition() const;
  lobbySystem* GetLobbySystem() const { return myLobby; }
  raceSystem* GetRaceSystem() const { return myRace; }
  racePhysicsSystem* GetRacePhysicsSystem() const { return myPhysicsRace; }
  // The physics race's hero system when that race is the one in use, else null.
  racePhysicalHeroSystem* GetPhysicsHeroSystem() const;
  int GetRaceEnemyCount() const;
  int GetRaceLevelReward() const;
  bool CheckFreeSpaceInMerge() const;

 private:
  void UpdateListeners(bool _value);
  void ShowMode(bool lobby);
  bool subscribed_ = false;
  eng::ShadowResolution defaultShadows_ = eng::ShadowResolution::Medium;
};

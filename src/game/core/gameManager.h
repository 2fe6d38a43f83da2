#pragma once
#include <any>

#include "engine/core/Component.h"
#include "game/core/Roles.h"
#include "game/services/AnalyticsEvents.h"

class eventManager;
class levelManager;
class playerManager;

// Follows the play state of the game scene and reports level, race, unlock
// and part moments to analytics. Without an analytics manager the game runs
// on with no reports: nothing is subscribed then.
class gameManager : public eng::Component, public iBaseGameModule {
 public:
  enum class State { wait = 0, play = 1, pause = 2, fin = 3 };

  eventManager* em = nullptr;
  playerManager* pm = nullptr;
  levelManager* lm = nullptr;
  State myState = State::wait;

  void injectFields(Injector& in) override;
  void Init() override;
  void onDestroy() override;
  void SetState(State s) { myState = s; }

  void StartPlay(const std::any& _data);
  // Payload: the 0-based place.
  void FinishLevel(const std::any& _data);
  void OnRaceStart(const std::any& _data);
  void OpenNewBike(const std::any& _data);
  // Payload: the detailContainer of the fitted part.
  void AddDetailToBike(const std::any& _data);

  AnalyticsEvents::LevelProperties GenerateLevelProperties();

 private:
  void UpdateListeners(bool _value);
  bool subscribed_ = false;
  bool warnedNoControllers_ = false;
};

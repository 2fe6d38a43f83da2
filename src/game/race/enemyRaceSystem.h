#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/core/Roles.h"
#include "game/progress/levelSettingsSO.h"
#include "game/core/updateOrder.h"

namespace eng {
class Spline;
}
class enemyView;
class gameplaySettingsSO;
class levelManager;
class playerManager;
class raceSystem;
class uiManager;

// The rivals of a race: made from the level's rival records, put on their
// start places, handed the race phases, and their debug values published.
class enemyRaceSystem : public eng::Component, public iBaseGameElement {
 public:
  levelManager* lm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;
  uiManager* um = nullptr;
  std::vector<enemyView*> myEnemies;
  raceSystem* mySystem = nullptr;
  eng::Spline* mySpline = nullptr;

  static constexpr float kRowGap = 10.f;

  void injectFields(Injector& in) override;
  int updateOrder() const override { return gameOrder::rivals; }
  void update() override;

  void Init();
  void ActivateRace();
  void ActivateTapState();
  void StartRace(float _speed);
  const std::vector<enemyView*>& GetEnemies() const { return myEnemies; }
  // Where a rival of that start column and row stands before the race.
  eng::Vec3 StartPosition(eng::Vec2 _place) const;
  // Its track distance at the start: each row further back than the hero.
  static float StartDistance(eng::Vec2 _place);

 private:
  // A rival made from its record, or null (with a warning) when its template
  // is missing or has no rider on it.
  enemyView* MakeRival(const enemyContainer& _record);

  // The record each rival was made from, in the same order.
  std::vector<enemyContainer> myRecords;
};

#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "game/ui/DebugEnemyParamsContainer.h"
#include "game/ui/raceDebugEnemyPrefabUI.h"

namespace eng {
class GameObject;
}

struct levelSettingsSO;

// A designer's view of the race, refreshed every frame: one row per racer
// with its speeds, acceleration, distance, run state and nitro and brake
// lights. Built only when the gameplay settings ask for it.
class raceDebugPanelUI : public eng::Component {
 public:
  // The rows go here, stacked down from its top edge, each by its own height.
  eng::GameObject* container = nullptr;
  // Builds one row carrying a raceDebugEnemyPrefabUI.
  eng::Template debugEnemyPrefab;
  // Index 0 is the hero, then the level's rivals in its order.
  std::vector<raceDebugEnemyPrefabUI*> debugEnemies;

  virtual void Init(const levelSettingsSO& _curLevel);
  virtual void UpdateEnemyParams(const std::vector<DebugEnemyParamsContainer>& _containers);
  virtual void UpdateHeroParams(const DebugEnemyParamsContainer& _container);

 private:
  eng::GameObject* BuildRow(int _index);
  void DropRows();
  std::vector<eng::GameObject*> rowObjects_;
  bool warnedCount_ = false;
  bool warnedNoHero_ = false;
};

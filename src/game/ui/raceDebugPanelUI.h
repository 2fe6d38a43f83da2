#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/ui/DebugEnemyParamsContainer.h"

struct levelSettingsSO;

// Shows nothing yet; the race debug panel fills it in.
class raceDebugPanelUI : public eng::Component {
 public:
  virtual void Init(const levelSettingsSO& _curLevel);
  virtual void UpdateEnemyParams(const std::vector<DebugEnemyParamsContainer>& _containers);
  virtual void UpdateHeroParams(const DebugEnemyParamsContainer& _container);
};

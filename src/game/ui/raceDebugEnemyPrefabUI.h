#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/ui/DebugEnemyParamsContainer.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

// The figures a designer tunes by, as whole numbers: "TS:42 | CS:40 | ACC:2 | D:13".
// An exact half goes to the even neighbour, so 40.5 and 41.5 do not both creep upwards.
std::string debugWholeNumber(float _value);
std::string debugParamsText(const DebugEnemyParamsContainer& _container);
// startRun, run, attack or finish; a value outside the enumeration reads "unknown(N)".
std::string debugStateName(enemyRunState _state);

// One racer's row on the race debug panel: its name, its figures, its run
// state and two lights, one lit while it has no nitro, one while it brakes.
class raceDebugEnemyPrefabUI : public eng::Component {
 public:
  eng::Text* nameText = nullptr;
  eng::Text* paramsText = nullptr;
  eng::Text* stateText = nullptr;
  eng::GameObject* noNitro = nullptr;
  eng::GameObject* inBreak = nullptr;

  // _noState hides the state for good: the hero has no run state of its own.
  virtual void Init(const std::string& _name, bool _noState);
  virtual void UpdateParams(const DebugEnemyParamsContainer& _container);

 private:
  bool warnedNotFinite_ = false;
};

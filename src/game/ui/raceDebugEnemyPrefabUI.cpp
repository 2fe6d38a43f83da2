#include "game/ui/raceDebugEnemyPrefabUI.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"

namespace {

bool finite(const DebugEnemyParamsContainer& c) {
  return std::isfinite(c.targetSpeed) && std::isfinite(c.curSpeed) && std::isfinite(c.acceleration) &&
         std::isfinite(c.distance);
}

void setText(eng::Text* t, const std::string& s) {
  if (t) t->text = s;
}

void setShown(eng::GameObject* o, bool shown) {
  if (o) o->setActive(shown);
}

}  // namespace

std::string debugWholeNumber(float _value) {
  // A value that is not a number has no digits worth showing: a dash says "broken" without a wall of garbage.
  if (!std::isfinite(_value)) return "-";
  const double v = _value;
  double whole = std::round(v);
  // std::round sends halves away from zero; halving first finds the even neighbour instead.
  if (std::fabs(v - std::trunc(v)) == 0.5) whole = 2.0 * std::round(v / 2.0);
  // Adding zero turns -0 into 0, so a rider standing still never reads "-0".
  whole += 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

std::string debugParamsText(const DebugEnemyParamsContainer& _container) {
  return "TS:" + debugWholeNumber(_container.targetSpeed) + " | CS:" + debugWholeNumber(_container.curSpeed) +
         " | ACC:" + debugWholeNumber(_container.acceleration) + " | D:" + debugWholeNumber(_container.distance);
}

std::string debugStateName(enemyRunState _state) {
  switch (_state) {
    case enemyRunState::startRun: return "startRun";
    case enemyRunState::run: return "run";
    case enemyRunState::attack: return "attack";
    case enemyRunState::finish: return "finish";
  }
  return "unknown(" + std::to_string(static_cast<int>(_state)) + ")";
}

void raceDebugEnemyPrefabUI::Init(const std::string& _name, bool _noState) {
  setText(nameText, _name);
  setShown(noNitro, false);
  setShown(inBreak, false);
  if (stateText) stateText->gameObject().setActive(!_noState);
}

void raceDebugEnemyPrefabUI::UpdateParams(const DebugEnemyParamsContainer& _container) {
  setText(nameText, _container.name);
  setText(paramsText, debugParamsText(_container));
  setText(stateText, debugStateName(_container.myState));
  setShown(noNitro, _container.noNitro);
  setShown(inBreak, _container.inBreak);
  // Sent every frame: one line per racer is enough to send a designer looking.
  if (!finite(_container) && !warnedNotFinite_) {
    warnedNotFinite_ = true;
    engine().log().warning("raceDebugPanelUI: " + _container.name +
                           " has a figure that is not a finite number; it is shown as -");
  }
}

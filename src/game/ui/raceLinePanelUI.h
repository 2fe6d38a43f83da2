#pragma once
#include <vector>

#include "engine/core/Component.h"

// Shows nothing yet; the race progress line fills it in.
class raceLinePanelUI : public eng::Component {
 public:
  virtual void Init(int _count);
  virtual void ActivateLine(bool _active);
  virtual void UpdateRaceLine(const std::vector<float>& _progs);
};

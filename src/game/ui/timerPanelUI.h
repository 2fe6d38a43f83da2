#pragma once
#include "engine/core/Component.h"

// Shows nothing yet; the race count-down fills it in.
class timerPanelUI : public eng::Component {
 public:
  virtual void ActivateTimer(int _numbers, float _time);
};

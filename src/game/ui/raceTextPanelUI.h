#pragma once
#include <string>

#include "engine/core/Component.h"

// Shows nothing yet; the race title card fills it in.
class raceTextPanelUI : public eng::Component {
 public:
  virtual void Init();
  virtual void ActivatePanelText(float _time, const std::string& _raceText, const std::string& _descriptionText);
  virtual void DeactivatePanelText();
};

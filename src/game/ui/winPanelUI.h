#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/core/Roles.h"

class eventManager;
class gameplaySettingsSO;
class uiManager;

// Shows nothing yet; the race result panel fills it in.
class winPanelUI : public eng::Component, public iBaseGameElement {
 public:
  uiManager* um = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eventManager* em = nullptr;

  void injectFields(Injector& in) override;
  virtual void ActivatePanel(int32_t _place, int32_t _reward);
};

#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

class eventManager;
class gameplaySettingsSO;
class hapticManager;
class playerManager;
class uiManager;

// Shows nothing yet; the UI merge garage fills it in.
class mergePanelUI : public eng::Component, public iBaseGameElement {
 public:
  playerManager* pm = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eventManager* em = nullptr;
  uiManager* um = nullptr;
  hapticManager* hm = nullptr;

  void injectFields(Injector& in) override;
  virtual void AvailableActivation();
};

#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

class eventManager;
class gameplaySettingsSO;
class levelManager;
class playerManager;
class uiManager;

// Shows nothing yet; the lobby purchase and race buttons fill it in.
class buttonPanelUI : public eng::Component, public iBaseGameElement {
 public:
  uiManager* um = nullptr;
  playerManager* pm = nullptr;
  eventManager* em = nullptr;
  gameplaySettingsSO* gs = nullptr;

  void injectFields(Injector& in) override;
  virtual void Init(levelManager* _levelManager);
  virtual void ActivateButton(bool _active);
  virtual void UpdateButtons();
};

#pragma once
#include "engine/core/Component.h"
#include "game/core/Roles.h"

class eventManager;
class gameplaySettingsSO;
class playerManager;

// Owner of every screen panel and of the black-screen fades. For now it holds
// the unlock-page state the player manager reads and sets; the panels join
// it with the UI shell.
class uiManager : public eng::Component, public iBaseGameModule {
 public:
  eventManager* em = nullptr;
  gameplaySettingsSO* gs = nullptr;
  playerManager* pm = nullptr;

  // Race unlock page up.
  bool inRaceAvailable = false;
  // Race button disabled while a new bike waits to be announced.
  bool blockButton = false;
  bool raceMoneyActive = false;

  void injectFields(Injector& in) override;
  void Init() override {}
};

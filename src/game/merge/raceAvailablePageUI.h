#pragma once
#include "engine/core/Component.h"
#include "game/core/Callbacks.h"
#include "game/core/Roles.h"

class hapticManager;
class inputManager;

// Shows nothing yet; the races-unlocked page fills it in.
class raceAvailablePageUI : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  hapticManager* hm = nullptr;

  void injectFields(Injector& in) override;
  virtual void ActivatePage(const myCallback& _callback);
};

#pragma once
#include "game/core/Callbacks.h"
#include "game/merge/unlockPageUI.h"

// The page that tells the player races are open.
class raceAvailablePageUI : public unlockPageUI {
 public:
  virtual void ActivatePage(const myCallback& _callback);
};

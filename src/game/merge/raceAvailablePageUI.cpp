#include "game/merge/raceAvailablePageUI.h"

#include "game/core/gameDependencyProvider.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"

void raceAvailablePageUI::injectFields(Injector& in) {
  in(im);
  in(hm);
}

void raceAvailablePageUI::ActivatePage(const myCallback&) {}

#include "game/merge/bikeAvailablePageUI.h"

#include "game/core/gameDependencyProvider.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"

void bikeAvailablePageUI::injectFields(Injector& in) {
  in(im);
  in(hm);
}

void bikeAvailablePageUI::ActivatePage(const myCallback&, const std::string&, float) {}

/*
 * Opens at once through the shared page logic, adding no step of its own.
 */
#include "game/merge/raceAvailablePageUI.h"

void raceAvailablePageUI::ActivatePage(const myCallback& _callback) { Open(_callback); }

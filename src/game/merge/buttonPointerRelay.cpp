#include "game/merge/buttonPointerRelay.h"

void buttonPointerRelay::onPointerEnter(const eng::PointerEvent&) {
  if (onEnter) onEnter();
}

void buttonPointerRelay::onPointerExit(const eng::PointerEvent&) {
  // A button hidden under the pointer (an unlock page opening, a race
  // starting) hears a late exit; that is not the pointer leaving, and passing
  // it on would undo the block the page has just raised.
  if (!isActiveAndEnabled()) return;
  if (onExit) onExit();
}

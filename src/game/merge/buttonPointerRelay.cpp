/*
 * Passes pointer events to optional callbacks, reading the active state at exit.
 */
#include "game/merge/buttonPointerRelay.h"

void buttonPointerRelay::onPointerEnter(const eng::PointerEvent&) {
  if (onEnter) onEnter();
}

void buttonPointerRelay::onPointerExit(const eng::PointerEvent&) {
  if (onExit) onExit(isActiveAndEnabled());
}

/*
 * Flips the manager's isActive flag; a release asked for mid-press waits in releasePending_ until
 * update finds the pointer idle.
 */
#include "game/ui/modalInputHold.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/ui/inputManager.h"

void modalInputHold::hold(inputManager* _im) {
  // Cancels a release still waiting, or a later update would switch input on under the new hold.
  releasePending_ = false;
  set(_im, true);
}

void modalInputHold::release(eng::Engine& _engine, inputManager* _im) {
  if (pointerIdle(_engine))
    set(_im, false);
  else
    releasePending_ = true;
}

void modalInputHold::update(eng::Engine& _engine, inputManager* _im) {
  if (releasePending_ && pointerIdle(_engine)) {
    releasePending_ = false;
    set(_im, false);
  }
}

bool modalInputHold::pointerIdle(eng::Engine& _engine) {
  const eng::Input& in = _engine.input();
  // The frame of the lift still counts as busy, since OnStopTouch is raised in it.
  return !in.pointerHeld() && !in.pointerReleasedThisFrame() && in.touchCount() == 0;
}

void modalInputHold::set(inputManager* _im, bool _hold) {
  if (!_im || _hold == held_) return;
  if (_hold && !_im->isActive) return;  // someone else holds it: theirs to give back
  _im->isActive = !_hold;
  held_ = _hold;
}

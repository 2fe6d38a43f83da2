#include "game/ui/inputManager.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

void inputManager::ResetEvents() {
  OnStartTouch.clear();
  OnTouchUpdate.clear();
  OnStopTouch.clear();
}

void inputManager::update() {
  if (!isActive) return;
  SinglePointerPass();
  MultyTouchPass();
}

void inputManager::SinglePointerPass() {
  const eng::Input& in = engine().input();
  // The position is read only for a kind somebody listens to.
  if (in.pointerPressedThisFrame() && !OnStartTouch.empty()) OnStartTouch.invoke(in.pointerPosition());
  if (in.pointerHeld() && !OnTouchUpdate.empty()) OnTouchUpdate.invoke(in.pointerPosition());
  if (in.pointerReleasedThisFrame() && !OnStopTouch.empty()) OnStopTouch.invoke(in.pointerPosition());
}

void inputManager::MultyTouchPass() {
  const eng::Input& in = engine().input();
  // The count is read again before each index: a listener may change what
  // the platform reports while it runs.
  for (int i = 0; i < in.touchCount(); ++i) {
    const eng::Touch t = in.touches()[static_cast<size_t>(i)];
    const int32_t id = t.fingerId;
    switch (t.phase) {
      case eng::TouchPhase::Began:
        if (!OnStartMultyTouch.empty()) OnStartMultyTouch.invoke(t.position, id);
        break;
      case eng::TouchPhase::Moved:
      case eng::TouchPhase::Stationary:
        if (!OnMultyTouchUpdate.empty()) OnMultyTouchUpdate.invoke(t.position, id);
        break;
      case eng::TouchPhase::Ended:
        if (!OnStopMultyTouch.empty()) OnStopMultyTouch.invoke(id);
        break;
      case eng::TouchPhase::Cancelled:
        // The system took the finger away; it never ended, so nothing is raised.
        break;
    }
  }
}

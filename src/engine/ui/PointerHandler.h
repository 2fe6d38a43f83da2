#pragma once
#include "engine/math/Math.h"

namespace eng {

struct PointerEvent {
  Vec2 screenPosition{0.f};
};

// Implemented by components that want pointer callbacks. The UI system sends
// them to the nearest object at or above the topmost graphic under the pointer
// that has a handler, and there to every active handler, in component order:
// a button and a listener on one object both hear the pointer.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerEnter(const PointerEvent&) {}
  virtual void onPointerExit(const PointerEvent&) {}
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace eng

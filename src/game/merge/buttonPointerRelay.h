#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

// Sits beside a Button and tells its owner when the pointer comes onto the
// button and leaves it, so a press on a button is not also read as a tap on
// the world behind it.
class buttonPointerRelay : public eng::Component, public eng::PointerHandler {
 public:
  std::function<void()> onEnter;
  // Told whether the button is still shown: a button hidden under the
  // pointer hears its exit late, when the pointer next moves.
  std::function<void(bool shown)> onExit;

  void onPointerEnter(const eng::PointerEvent&) override;
  void onPointerExit(const eng::PointerEvent&) override;
};

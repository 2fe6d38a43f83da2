#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/core/CallbackList.h"
#include "game/core/Roles.h"
#include "game/core/updateOrder.h"

// Listeners of the touch notifications. Positions are screen pixels with the
// origin bottom-left; a finger id is stable from its first to its last frame.
using touchListener = BoundCall<eng::Vec2>;
using multyTouchListener = BoundCall<eng::Vec2, int32_t>;
using stopMultyTouchListener = BoundCall<int32_t>;

// Turns the engine's pointer and finger state into the six touch
// notifications, once per frame, for whoever is subscribed at that moment. It
// knows nothing of modes and never filters: each subscriber decides for
// itself what a touch means.
class inputManager : public eng::Component, public iBaseGameModule {
 public:
  CallbackList<eng::Vec2> OnStartTouch;
  CallbackList<eng::Vec2> OnTouchUpdate;
  CallbackList<eng::Vec2> OnStopTouch;
  CallbackList<eng::Vec2, int32_t> OnStartMultyTouch;
  CallbackList<eng::Vec2, int32_t> OnMultyTouchUpdate;
  CallbackList<int32_t> OnStopMultyTouch;
  // Nothing is raised until the boot has initialised the manager.
  bool isActive = false;

  void Init() override { isActive = true; }
  // Drops the single-pointer subscribers only; finger subscribers stay.
  void ResetEvents();
  int updateOrder() const override { return gameOrder::input; }
  void update() override;

 private:
  void SinglePointerPass();
  void MultyTouchPass();
};

// Subscribes (or unsubscribes) a steering controller to all six kinds at
// once: its StartTouch, TouchUpdate, StopTouch, StartMultyTouch,
// UpdateMultyTouch and StopMultyTouch.
template <class T>
void linkAllTouches(inputManager& im, T* self, bool subscribe) {
  const auto start = touchListener::bind(self, &T::StartTouch);
  const auto hold = touchListener::bind(self, &T::TouchUpdate);
  const auto stop = touchListener::bind(self, &T::StopTouch);
  const auto multiStart = multyTouchListener::bind(self, &T::StartMultyTouch);
  const auto multiHold = multyTouchListener::bind(self, &T::UpdateMultyTouch);
  const auto multiStop = stopMultyTouchListener::bind(self, &T::StopMultyTouch);
  if (subscribe) {
    im.OnStartTouch.add(start);
    im.OnTouchUpdate.add(hold);
    im.OnStopTouch.add(stop);
    im.OnStartMultyTouch.add(multiStart);
    im.OnMultyTouchUpdate.add(multiHold);
    im.OnStopMultyTouch.add(multiStop);
  } else {
    im.OnStartTouch.remove(start);
    im.OnTouchUpdate.remove(hold);
    im.OnStopTouch.remove(stop);
    im.OnStartMultyTouch.remove(multiStart);
    im.OnMultyTouchUpdate.remove(multiHold);
    im.OnStopMultyTouch.remove(multiStop);
  }
}

#pragma once
#include "engine/core/Component.h"
#include "game/core/CallbackList.h"

// Relays an animation clip's authored moment to whoever the template wired
// up, so a clip never needs to know the hero view's type.
class animationEvent : public eng::Component {
 public:
  CallbackList<> event1;

  void InvokeEvent1() { event1.invoke(); }
};

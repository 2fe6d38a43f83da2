#include "game/services/processDelayedCall.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

eng::Tween& processDelayedCall(eng::Engine& engine, float seconds, std::function<void()> fn,
                               const std::shared_ptr<bool>& owner) {
  // The owner flag alone would keep it through loads; saying so keeps that
  // true whatever decides the life of owned tweens later.
  return engine.tweens().delayedCall(seconds, std::move(fn), eng::TweenClock::Fixed, owner).setSurvivesLoads(true);
}

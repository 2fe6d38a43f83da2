#pragma once
#include <functional>
#include <memory>

namespace eng {
class Engine;
class Tween;
}  // namespace eng

// A delayed call of the service layer: counted on the fixed-step clock and,
// since the services outlive every scene, kept through scene loads. It dies
// quietly once `owner` reads false.
eng::Tween& processDelayedCall(eng::Engine& engine, float seconds, std::function<void()> fn,
                               const std::shared_ptr<bool>& owner);

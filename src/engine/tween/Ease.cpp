/*
 * Shapes linear progress into eased progress with one formula per ease. Progress at or past either
 * end returns exactly 0 or 1 before the switch, so rounding in a formula cannot leave a finished
 * motion short of its goal.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kPi = std::numbers::pi_v<float>;

float outBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  // n is d squared, so the first parabola reaches 1 at t = 1 / d. Each later arc is centred on its
  // shifted zero, dipping to 0.75, 0.9375 and 0.984375 between touches of 1.
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float evaluateEase(Ease e, float t) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
    case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine: return std::sin(t * kPi / 2.f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
    // At t = 0 this would give 2^-10, about 0.001; the early return supplies the true zero.
    case Ease::InExpo: return std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
    // Dips to about -0.1 near t = 0.42 before rising, so the driven value first backs away from
    // its goal.
    case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.f;
      return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f
                      : (std::pow(2.f * t - 2.f, 2.f) * ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) + 2.f) / 2.f;
    case Ease::InElastic: {
      const float c = 2.f * kPi / 3.f;
      return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * c);
    }
    case Ease::OutElastic: {
      const float c = 2.f * kPi / 3.f;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c) + 1.f;
    }
    case Ease::InOutElastic: {
      const float c = 2.f * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c)) / 2.f
                      : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c)) / 2.f + 1.f;
    }
    case Ease::OutBounce: return outBounce(t);
  }
  // Reached only by a value that is none of the enumerators, which then runs linearly.
  return t;
}

}  // namespace eng

#include "engine/math/Random.h"

#include <cmath>

namespace eng {

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen_);
}

float Random::value() {
  // 2^24 + 1 equally likely steps so both 0 and 1 can come out.
  constexpr uint64_t steps = (1u << 24);
  std::uniform_int_distribution<uint64_t> d(0, steps);
  return static_cast<float>(static_cast<double>(d(gen_)) / static_cast<double>(steps));
}

float Random::range(float a, float b) {
  if (a == b) return a;
  float t = value();
  float r = a + (b - a) * t;
  // Guard float rounding so the result always lies within the closed range.
  float lo = std::fmin(a, b), hi = std::fmax(a, b);
  return r < lo ? lo : (r > hi ? hi : r);
}

Vec3 Random::insideUnitSphere() {
  // Rejection from the enclosing cube keeps the density even; about half of
  // the draws land inside, so the loop ends after two tries on average.
  for (;;) {
    Vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

}  // namespace eng

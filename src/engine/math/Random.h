#pragma once
#include <cstdint>
#include <random>

#include "engine/math/Math.h"

namespace eng {

// Seeded uniform random numbers. The game never draws from an unseeded source,
// so a headless run with the same seed replays exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // [a, b], both ends included (either order).
  float range(float a, float b);
  // [0, 1] both ends included.
  float value();
  // A point of the unit ball (surface included), every volume equally likely.
  Vec3 insideUnitSphere();
  uint64_t next() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace eng

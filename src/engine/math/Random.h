#pragma once
#include <cstdint>
#include <random>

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
  uint64_t next() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace eng

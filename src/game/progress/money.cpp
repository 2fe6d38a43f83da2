#include "game/progress/money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace money {

int32_t round(float x) {
  if (std::isnan(x)) return 0;
  // The default rounding mode: to nearest, ties to even.
  const float r = std::nearbyint(x);
  // 2^31 is exactly a float; anything from it up does not fit.
  constexpr float kTop = 2147483648.f;
  if (r >= kTop) return std::numeric_limits<int32_t>::max();
  if (r < -kTop) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t scaled(int32_t base, float factor) { return round(static_cast<float>(base) * factor); }

int32_t add(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace money

// The game's one money arithmetic: single precision, halves to even, held at
// the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/progress/money.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Money, AmountsAreWorkedOutInSinglePrecisionAndRoundedHalfToEven) {
  struct Case {
    int32_t base;
    float factor;
    int32_t amount;
  };
  const Case cases[] = {
      {125, 0.5f, 62}, {135, 0.5f, 68}, {100, 1.5f, 150}, {101, 0.5f, 50}, {-5, 0.5f, -2},
      // 25 x 0.1f is 2.5000000373 in double precision (3) but exactly 2.5 in single (2).
      {25, 0.1f, 2},
      {2'000'000'000, 1.5f, kMax}, {-2'000'000'000, 1.5f, kMin}, {7, std::nanf(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(money::scaled(c.base, c.factor), c.amount) << c.base << " x " << c.factor;
  EXPECT_EQ(money::round(2147483520.f), 2147483520);  // the largest float below 2^31 still fits
  EXPECT_EQ(money::round(2147483648.f), kMax);
}

TEST(Money, SumsAreHeldAtTheEndsOfTheRange) {
  EXPECT_EQ(money::add(kMax, 1), kMax);
  EXPECT_EQ(money::add(kMin, -1), kMin);
  EXPECT_EQ(money::add(kMax, kMin), -1);
  EXPECT_EQ(money::add(40, -15), 25);
}

}  // namespace

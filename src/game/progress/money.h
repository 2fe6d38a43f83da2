#pragma once
#include <cstdint>

// The one way the game works out an amount of money. Money is whole 32-bit
// amounts; an amount made from settings (a payout times the bike's
// multiplier, a reward times the place's share, a price curve) is computed in
// single precision and rounded to the nearest whole number, halves to even
// (62.5 gives 62), held at the ends of the 32-bit range rather than wrapped.
namespace money {

// `x` as a whole amount (NaN gives 0).
int32_t round(float x);
// `base` × `factor`, worked out in single precision and rounded.
int32_t scaled(int32_t base, float factor);
// `a` + `b`, held at the ends of the range.
int32_t add(int32_t a, int32_t b);

}  // namespace money

#include "game/merge/priceFormat.h"
#include "engine/math/Math.h"

#include <cmath>

namespace {

struct unitStep {
  int64_t size;
  char letter;
};

// Largest first: the first unit the amount reaches is the one shown.
constexpr unitStep kUnits[] = {{1'000'000'000'000, 'T'}, {1'000'000'000, 'B'}, {1'000'000, 'M'}, {1'000, 'K'}};

// Tenths of units, cut toward zero: 1999 in thousands is 19 tenths.
std::string inUnits(uint64_t amount, const unitStep& unit) {
  const uint64_t size = static_cast<uint64_t>(unit.size);
  const uint64_t whole = amount / size;
  std::string out = std::to_string(whole);
  if (whole < 100) {
    const uint64_t tenth = (amount % size) / (size / 10);
    if (tenth != 0) {
      out += '.';
      out += std::to_string(tenth);
    }
  }
  out += unit.letter;
  return out;
}

}  // namespace

std::string formatPrice(int64_t amount) {
  // The magnitude as unsigned, so the most negative amount has one too.
  const uint64_t magnitude = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  std::string out = amount < 0 ? "-" : "";
  for (const unitStep& unit : kUnits)
    if (magnitude >= static_cast<uint64_t>(unit.size)) return out.append(inUnits(magnitude, unit));
  return out.append(std::to_string(magnitude));
}

std::string formatReward(int64_t amount) {
  constexpr int64_t kAllDigitsBelow = 100'000;
  return amount > -kAllDigitsBelow && amount < kAllDigitsBelow ? std::to_string(amount) : formatPrice(amount);
}

std::string formatMultiplier(float mult) {
  if (!std::isfinite(mult)) return "X?";
  // Shortest text that reads back as the same float: 1.1f is "1.1", not 1.10000002.
  return "X" + eng::shortestText(mult);
}

#pragma once
#include <algorithm>

// Seconds before the next load after `failures` failed loads in a row:
// 2, 4, 8, 16, 32, then 64 for every further failure.
inline float adRetryDelay(int failures) { return static_cast<float>(1 << std::clamp(failures, 1, 6)); }

/*
 * Fits a box of limited shape into a window, then tests or clamps window points against it in the
 * box's own pixels.
 */
#include "engine/math/ScreenFrame.h"

#include <algorithm>
#include <cmath>

namespace eng {

ScreenFrame ScreenFrame::fit(Vec2 window, const FrameFit& f) {
  // At least one pixel each way, so a window of zero height cannot divide by zero.
  const Vec2 w{std::max(1.f, window.x), std::max(1.f, window.y)};
  ScreenFrame s;
  s.size = w;
  const float aspect = w.x / w.y;
  if (f.widest > 0.f && aspect > f.widest) {
    // A 2000 by 900 window with widest 2 gives width 1800 and origin 100.
    s.size.x = std::clamp(std::round(w.y * f.widest), 1.f, w.x);
    s.origin.x = std::floor((w.x - s.size.x) * 0.5f);
  } else if (f.narrowest > 0.f && aspect < f.narrowest) {
    s.size.y = std::clamp(std::round(w.x / f.narrowest), 1.f, w.y);
    s.origin.y = std::floor((w.y - s.size.y) * 0.5f);
  }
  return s;
}

bool ScreenFrame::contains(Vec2 p) const {
  const Vec2 q = toFrame(p);
  return q.x >= 0.f && q.y >= 0.f && q.x <= size.x && q.y <= size.y;
}

Vec2 ScreenFrame::clampToFrame(Vec2 p) const { return glm::clamp(toFrame(p), Vec2(0.f), size); }

}  // namespace eng

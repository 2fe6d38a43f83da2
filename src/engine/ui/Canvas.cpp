/*
 * Works out a canvas's scale and its size in its own units.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

float Canvas::scaleFactor() const {
  if (mode == CanvasMode::WorldSpace) return 1.f;
  Vec2 s = gameObject().engine().screenSize();
  float lw = std::log2(s.x / referenceResolution.x);
  float lh = std::log2(s.y / referenceResolution.y);
  // Blending logarithms treats ratios evenly: 2 and 0.5 blend halfway to 1, where a plain average
  // gives 1.25.
  return std::exp2(lw + (lh - lw) * clamp01(matchWidthOrHeight));
}

Vec2 Canvas::size() const {
  if (mode == CanvasMode::WorldSpace) return worldSize;
  return gameObject().engine().screenSize() / scaleFactor();
}

}  // namespace eng

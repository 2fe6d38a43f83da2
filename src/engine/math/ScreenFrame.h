#pragma once
#include "engine/math/Math.h"

namespace eng {

// How a game keeps its shape in a window of any shape, as width / height
// limits: a window wider than `widest` draws the game in a centred box of that
// shape with bars at the sides; one narrower than `narrowest` gets bars above
// and below. Between the two the game has the whole window. 0: no limit.
struct FrameFit {
  float widest = 0.f;
  float narrowest = 0.f;
};

// The box of a window the game draws in and takes input from, in whole window
// pixels, origin bottom-left.
struct ScreenFrame {
  Vec2 origin{0.f};
  Vec2 size{1.f};

  static ScreenFrame fit(Vec2 window, const FrameFit& fit);
  bool contains(Vec2 windowPx) const;
  // A window point in the frame's own pixels, and back.
  Vec2 toFrame(Vec2 windowPx) const { return windowPx - origin; }
  Vec2 toWindow(Vec2 framePx) const { return framePx + origin; }
  // A window point moved onto the frame's nearest edge when outside it, in frame pixels.
  Vec2 clampToFrame(Vec2 windowPx) const;
};

}  // namespace eng

#pragma once
#include "engine/input/Input.h"
#include "engine/math/ScreenFrame.h"

namespace eng {

// Feeds Input from window pixels (origin bottom-left) through the game's
// frame, so what the player touches is where the game drew it. A press or a
// finger put down on a bar outside the frame is no press at all; a pointer or
// finger already down that slides out stays on the frame's edge.
class FramedInput {
 public:
  FramedInput(Input& in, const ScreenFrame& frame) : in_(in), frame_(frame) {}
  void pointerDown(Vec2 windowPx);
  void pointerMove(Vec2 windowPx);
  void pointerUp(Vec2 windowPx);
  void touchDown(int fingerId, Vec2 windowPx);
  void touchMove(int fingerId, Vec2 windowPx);

 private:
  Input& in_;
  ScreenFrame frame_;
};

}  // namespace eng

#include "engine/input/FramedInput.h"

namespace eng {

void FramedInput::pointerDown(Vec2 p) {
  if (frame_.contains(p)) in_.pointerDown(frame_.toFrame(p));
}

void FramedInput::pointerMove(Vec2 p) { in_.pointerMove(frame_.clampToFrame(p)); }

void FramedInput::pointerUp(Vec2 p) { in_.pointerUp(frame_.clampToFrame(p)); }

void FramedInput::touchDown(int fingerId, Vec2 p) {
  // A finger already down that lands again is a move, and stays in play.
  if (frame_.contains(p) || in_.touchById(fingerId)) in_.touchDown(fingerId, frame_.clampToFrame(p));
}

void FramedInput::touchMove(int fingerId, Vec2 p) { in_.touchMove(fingerId, frame_.clampToFrame(p)); }

}  // namespace eng

/*
 * Collects pointer, touch and key events into state that stays readable until endFrame. Press and
 * release marks are kept apart from the held state, so a tap that starts and ends between two
 * endFrame calls still shows both. Finished touches likewise stay listed until endFrame removes
 * them.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace eng {

void Input::pointerDown(Vec2 px) {
  pointer_ = px;
  pressed_ = true;
  held_ = true;
}

void Input::pointerMove(Vec2 px) { pointer_ = px; }

void Input::pointerUp(Vec2 px) {
  pointer_ = px;
  // A release with no press before it is not reported.
  if (held_) released_ = true;
  held_ = false;
}

Touch* Input::find(int fingerId) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

const Touch* Input::touchById(int fingerId) const {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::touchDown(int fingerId, Vec2 px) {
  if (Touch* t = find(fingerId)) {
    // A finger that never lifted: treat the new press as a move.
    t->deltaPosition = px - t->position;
    t->position = px;
    t->phase = TouchPhase::Moved;
    return;
  }
  touches_.push_back({fingerId, px, Vec2(0.f), TouchPhase::Began});
}

void Input::touchMove(int fingerId, Vec2 px) {
  Touch* t = find(fingerId);
  if (!t) return;  // a move for an unknown finger carries nothing to act on
  // Moves within a frame add up: from x = 10 to 14 to 20 gives a delta of 10.
  t->deltaPosition += px - t->position;
  t->position = px;
  // A new touch that moves at once still reads as Began.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchUp(int fingerId) {
  if (Touch* t = find(fingerId)) t->phase = TouchPhase::Ended;
}

void Input::touchCancel(int fingerId) {
  if (Touch* t = find(fingerId)) t->phase = TouchPhase::Cancelled;
}

void Input::keyDown(std::string_view name) {
  std::string k(name);
  // Repeated downs of a held key do not count as new presses.
  if (!keysDown_.count(k)) keysPressed_.insert(k);
  keysDown_.insert(k);
}

void Input::keyUp(std::string_view name) { keysDown_.erase(std::string(name)); }

bool Input::keyPressedThisFrame(std::string_view name) const {
  return keysPressed_.count(std::string(name)) > 0;
}

bool Input::keyHeld(std::string_view name) const { return keysDown_.count(std::string(name)) > 0; }

void Input::endFrame() {
  pressed_ = released_ = false;
  keysPressed_.clear();
  // Finished touches must go first, since the loop below would turn them Stationary and keep them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.f);
  }
}

}  // namespace eng

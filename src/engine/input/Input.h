#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.f};
  Vec2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

// Pointer, touches and keys as the game reads them during a frame. A backend
// or a script feeds it between frames; endFrame() ages the per-frame state.
// Positions are in pixels with the origin at the bottom-left.
class Input {
 public:
  // Feeding.
  void pointerDown(Vec2 px);
  void pointerMove(Vec2 px);
  void pointerUp(Vec2 px);
  void touchDown(int fingerId, Vec2 px);
  void touchMove(int fingerId, Vec2 px);
  void touchUp(int fingerId);
  void touchCancel(int fingerId);
  void keyDown(std::string_view name);
  void keyUp(std::string_view name);
  void endFrame();

  // Reading.
  bool pointerPressedThisFrame() const { return pressed_; }
  bool pointerHeld() const { return held_; }
  bool pointerReleasedThisFrame() const { return released_; }
  Vec2 pointerPosition() const { return pointer_; }
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* touchById(int fingerId) const;
  bool keyPressedThisFrame(std::string_view name) const;
  bool keyHeld(std::string_view name) const;

 private:
  Touch* find(int fingerId);
  Vec2 pointer_{0.f};
  bool pressed_ = false, held_ = false, released_ = false;
  std::vector<Touch> touches_;
  std::unordered_set<std::string> keysDown_, keysPressed_;
};

}  // namespace eng

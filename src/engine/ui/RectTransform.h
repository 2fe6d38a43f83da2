#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

// Layout of a UI element inside its parent's rectangle. The anchors pick a
// box in the parent (0..1 of its size); the element's size is that box plus
// sizeDelta; its pivot sits at the anchor reference point plus the object's
// local position (x, y), and its local scale scales it around the pivot.
class RectTransform : public Component {
 public:
  RectTransform() = default;
  RectTransform(Vec2 size, Vec2 anchor = {0.5f, 0.5f}, Vec2 pivotIn = {0.5f, 0.5f})
      : anchorMin(anchor), anchorMax(anchor), pivot(pivotIn), sizeDelta(size) {}
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.f, 100.f};

  void stretch() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    sizeDelta = {0.f, 0.f};
  }
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  // Re-parents the element; keepPlace keeps it where it is on screen (see
  // UiSystem::reparent), otherwise its layout values stay as they are.
  bool setParent(GameObject* newParent, bool keepPlace = true);
};

}  // namespace eng

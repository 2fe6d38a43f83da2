#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

enum class CanvasMode { ScreenSpace, WorldSpace };

// Root of a UI tree. A screen-space canvas covers the screen and scales its
// reference resolution to fit (blending width and height fit by
// matchWidthOrHeight); its units have the origin bottom-left. A world-space
// canvas is a flat panel in the scene, `worldSize` units wide and high around
// its object's origin, lying in its object's XY plane.
class Canvas : public Component {
 public:
  CanvasMode mode = CanvasMode::ScreenSpace;
  Vec2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
  Vec2 worldSize{100.f, 100.f};

  // Pixels per canvas unit (screen space).
  float scaleFactor() const;
  // The canvas size in its own units.
  Vec2 size() const;
};

}  // namespace eng

#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

// Something drawn on a canvas with a colour; the pointer hits it when
// raycastTarget is set.
class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  void setAlpha(float a) { color_.a = a; }
  bool raycastTarget = true;
  // Multiplies the colour when drawn (buttons darken while held, grey out
  // when disabled) without touching the colour game code sets.
  Color tint{1.f};
  Color drawColor() const { return color_ * tint; }

 protected:
  Color color_{1.f};
};

}  // namespace eng

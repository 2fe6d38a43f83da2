#pragma once
// A button look as the scene hands it to a panel: the renderer's shape name
// and the colour it is drawn in. Swapping looks is how a panel shows that a
// button can or cannot be used.
#include <string>

#include "engine/math/Math.h"
#include "engine/ui/Image.h"

struct uiSprite {
  std::string shape;
  eng::Color color{1.f};
};

inline void applySprite(eng::Image& image, const uiSprite& look) {
  image.sprite = look.shape;
  image.setColor(look.color);
}

#pragma once
#include <memory>
#include <string>

#include "engine/fx/Material.h"
#include "engine/ui/Graphic.h"

namespace eng {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A coloured rectangle, or a sprite. Sprites are named shapes the renderer
// knows ("rounded", "circle", "ring", "arrow", ...); empty is a plain rectangle.
class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(const Color& c, std::string spriteName = "") : sprite(std::move(spriteName)) { color_ = c; }
  std::string sprite;
  std::shared_ptr<Material> material;
  FillMethod fillMethod = FillMethod::None;
  // Horizontal/vertical fill from the left/bottom; radial clockwise from fillOrigin.
  float fillAmount() const { return fill_; }
  // Where a radial fill starts, in turns clockwise from the top: 0.75 starts
  // it at the left, so half a turn sweeps over the top to the right.
  float fillOrigin = 0.f;
  void setFillAmount(float f) { fill_ = clamp01(f); }

 private:
  float fill_ = 1.f;
};

}  // namespace eng

#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

// A label; its size is in canvas units. Text does not catch the pointer
// unless asked, so labels on buttons let the press through to the button.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string s, float size = 48.f, const Color& c = Color(1.f)) : text(std::move(s)), fontSize(size) {
    raycastTarget = false;
    color_ = c;
  }
  std::string text;
  float fontSize = 48.f;
  TextAlign align = TextAlign::Center;
  bool outline = true;
  Color outlineColor{0.08f, 0.1f, 0.16f, 0.85f};
};

}  // namespace eng

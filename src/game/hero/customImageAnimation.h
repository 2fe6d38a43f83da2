#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/updateOrder.h"

namespace eng {
class Image;
}

// A flip-book on a UI image: pictures are the renderer's sprite names.
class customImageAnimation : public eng::Component {
 public:
  eng::Image* myImage = nullptr;
  std::vector<std::string> mySprites;
  float frameDelay = 0.1f;
  int spriteNumber = 0;
  float timer = 0.f;
  int updateOrder() const override { return gameOrder::views; }

  void update() override;
};

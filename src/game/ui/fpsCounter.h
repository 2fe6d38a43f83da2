#pragma once
#include "engine/core/Component.h"
#include "game/core/updateOrder.h"

namespace eng {
class Text;
}

// The frame-rate counter of the UI manager's fpsObj: real frames over real
// time, so a slow-motion moment or a paused game does not change the reading.
// It writes "NN FPS" about twice a second so the number can be read.
class fpsCounter : public eng::Component {
 public:
  eng::Text* myText = nullptr;
  // Seconds of real time averaged into one reading.
  float window = 0.5f;
  int updateOrder() const override { return gameOrder::panels; }

  void update() override;
  int lastFps() const { return lastFps_; }

 private:
  float elapsed_ = 0.f;
  int frames_ = 0;
  int lastFps_ = 0;
};

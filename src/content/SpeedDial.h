#pragma once
#include <vector>

#include "content/GameUi.h"
#include "engine/core/Component.h"

class speedomentrUI;

namespace content {

// The dial's needle. Canvases draw no rotation, so the needle is a row of
// beads laid out every frame along the angle the speedometer gives its arrow
// (plus the race shiver): 0 degrees points left, 180 points right, sweeping
// over the top like a rev counter.
class DialNeedle : public eng::Component {
 public:
  eng::GameObject* arrow = nullptr;
  // Turned by the needle's race animation, on top of the arrow's angle.
  eng::GameObject* shiver = nullptr;
  // Children of the arrow, hub outwards, and how far out each one sits.
  std::vector<eng::GameObject*> beads;
  std::vector<float> radii;

  // The needle's whole swing, as the speedometer turns it.
  static constexpr float kSweep = 180.f;

  void lateUpdate() override;
  // Where the needle at `degrees` points, on the canvas.
  static eng::Vec2 Direction(float degrees);
};

// Gives the speedometer its pieces and looks: the laid-out dial, the gauge
// colours, the flicker interval and the needle's race animation.
void setUpSpeedPanel(const SpeedPanelLayout& layout, speedomentrUI& panel);

}  // namespace content

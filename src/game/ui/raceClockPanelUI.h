#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

// The time trial's clock under the race line: the time ridden, the time to
// beat, and the place the times give now. Shown only while a timed race runs.
class raceClockPanelUI : public eng::Component {
 public:
  eng::GameObject* root = nullptr;
  eng::Text* timeText = nullptr;
  eng::Text* beatText = nullptr;
  eng::Text* placeText = nullptr;
  // Tinted while the hero is on course for the first place, and when not.
  eng::Color aheadColor{0.45f, 1.f, 0.5f, 1.f};
  eng::Color behindColor{1.f, 0.55f, 0.45f, 1.f};

  void Show(bool _shown);
  bool Shown() const;
  // `_place` 0 = first, out of `_racers`.
  void SetClock(float _time, float _toBeat, int _place, int _racers);
  // "0:41.2": minutes, seconds and tenths.
  static std::string Clock(float _seconds);
};

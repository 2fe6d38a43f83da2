#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace eng {
class Text;
}

// The "+gain" label the lobby shows at the finger for every speed-up tap. It
// lives in the 3D world, pops in, floats up a little, shrinks away and then
// switches itself off, which hands it back to the lobby hero's pool.
class speedPopUpView : public eng::Component {
 public:
  eng::Text* myText = nullptr;

  static constexpr float kPopTime = 0.2f;
  static constexpr float kBackDelay = 0.5f;
  static constexpr float kBackTime = 0.3f;
  static constexpr float kLifeTime = 1.5f;
  static constexpr float kRise = 0.5f;

  void ActivateMe(float _amount);
  void Back();
  void Del();

  // "+" and the gain with at most one decimal: 3 -> "+3", 0.5 -> "+.5", 0 -> "+".
  static std::string GainText(float _amount);

 private:
  void KillSteps();
  eng::TweenHandle steps_[4];
};

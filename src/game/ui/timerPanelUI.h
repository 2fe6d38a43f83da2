#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

// The count-down of the tap phase: each number grows from nothing and shrinks
// back once per step, and changes while it is at its smallest.
class timerPanelUI : public eng::Component {
 public:
  eng::Text* myText = nullptr;
  // The number's object: shown only while counting, scaled by the pop.
  eng::GameObject* myTransform = nullptr;

  virtual void ActivateTimer(int _numbers, float _time);

 private:
  eng::Routine TimerAction(int _numbers, float _time);
  void SetPop(float _progress);
  eng::RoutineHandle countDown_;
};

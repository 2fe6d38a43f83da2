/*
 * Shows a count-down as one routine that changes the number, pops its scale and plays the sounds.
 * ActivateTimer() checks its input and the panel before it starts TimerAction(), which then works
 * from its own elapsed time until it hides the number and plays the closing sound.
 */
#include "game/ui/timerPanelUI.h"

#include <cmath>
#include <string>

#include "engine/audio/BankSounds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"

void timerPanelUI::ActivateTimer(int _numbers, float _time) {
  if (!myText || !myTransform) {
    engine().log().error("timerPanelUI: the number or its object is not set in the scene; no count-down is shown");
    return;
  }
  // The negated test also refuses NaN; an infinite step would never end the loop.
  if (_numbers < 1 || !(_time > 0.f) || !std::isfinite(_time)) {
    engine().log().warning("timerPanelUI: a count-down of " + std::to_string(_numbers) + " steps of " +
                           std::to_string(_time) + " s cannot be shown; the race counts on without it");
    return;
  }
  if (!gameObject().activeInHierarchy()) gameObject().setActive(true);
  // Switching on the panel itself does not help under a hidden parent, hence the second look.
  if (!gameObject().activeInHierarchy()) {
    engine().log().warning("timerPanelUI: the panel sits under a hidden parent; no count-down is shown");
    return;
  }
  // A new count-down replaces one still running rather than fighting it for the number.
  countDown_.stop();
  myTransform->setActive(true);
  countDown_ = startRoutine(TimerAction(_numbers, _time));
}

void timerPanelUI::SetPop(float _progress) {
  myTransform->transform().setLocalScale(eng::lerp(eng::Vec3(0.f), eng::Vec3(1.f), _progress));
}

eng::Routine timerPanelUI::TimerAction(int _numbers, float _time) {
  float timer = 0.f;
  float progress = 0.f;
  int step = 1;
  int shownStep = 0;
  SetPop(0.f);
  myText->text = std::to_string(_numbers - shownStep);
  eng::playSfx(engine().audio(), eng::Sfx::countBeep);
  const float total = _time * static_cast<float>(_numbers);
  // With 3 steps of 1 s, the "3" peaks at 0.5 s and "2" replaces it at 1 s. The frame that reaches
  // 3 s sets "0" without a beep. One frame advances at most one step.
  while (timer <= total) {
    timer += engine().time().deltaTime();
    const float a = _time * static_cast<float>(shownStep);
    const float b = a + _time * 0.5f;
    const float stepEnd = _time * static_cast<float>(step);
    if (a < timer && timer < b) {
      progress = eng::inverseLerp(a, b, timer);
    } else if (b <= timer && timer < stepEnd) {
      // The swapped ends make the progress fall from 1 at b to 0 at stepEnd.
      progress = eng::inverseLerp(stepEnd, b, timer);
    } else if (timer >= stepEnd) {
      // The number changes while it is at its smallest; the pop keeps its last size this frame.
      shownStep = step;
      ++step;
      myText->text = std::to_string(_numbers - shownStep);
      if (shownStep < _numbers) eng::playSfx(engine().audio(), eng::Sfx::countBeep);
    }
    SetPop(progress);
    co_await eng::nextFrame();
  }
  SetPop(0.f);
  myTransform->setActive(false);
  eng::playSfx(engine().audio(), eng::Sfx::countGo);
}

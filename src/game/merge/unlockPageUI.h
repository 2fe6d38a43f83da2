#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/core/Callbacks.h"
#include "game/core/Roles.h"

namespace eng {
class Animator;
}
class hapticManager;
class inputManager;

// What the two unlock pages share: a page opens with its intro, stays deaf to
// touches for kDeafTime so a tap meant for the game does not close it unseen,
// then closes on the next press anywhere, calls back once its closing has
// played and hides itself a little later. Its delays run on real time: a
// slowed game must not hold a page open.
class unlockPageUI : public eng::Component, public iBaseGameElement {
 public:
  inputManager* im = nullptr;
  hapticManager* hm = nullptr;
  // Driven by the integer "animInt": 1 plays the opening, 2 the closing.
  eng::Animator* myAnim = nullptr;
  // Listening for the closing touch.
  bool inputIsActive = false;
  myCallback callback;

  static constexpr float kDeafTime = 2.5f;
  static constexpr float kCallbackDelay = 1.f;
  static constexpr float kHideDelay = 1.2f;
  static constexpr int kAnimOpen = 1;
  static constexpr int kAnimClose = 2;

  void injectFields(Injector& in) override;
  void DelayInput();
  void UpdateInput(bool _value);
  void StartTouch(eng::Vec2 _input);
  void ActiveCallback();
  void Deactivate();
  void Haptic();
  void onDestroy() override;

 protected:
  // Step 1 of every opening: keep the callback, play the intro, listen later.
  void Open(const myCallback& _callback);

 private:
  void SetAnim(int _value);
  // Counts openings, so a delay left over from an earlier one never acts on
  // the page opened since (a hide landing on the next unlock of the same kind).
  unsigned opening_ = 0;
  bool warnedNoAnim_ = false;
};

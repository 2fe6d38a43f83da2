/*
 * Takes a page from its intro to hiding itself: Open sets a timer that starts listening, and the
 * first press after that plays the closing and sets two more timers, one to call back and one to
 * hide. inputIsActive gates the press, while opening_ lets the listening and hiding timers notice
 * a newer opening. Injection has to come before listening starts, because UpdateInput uses im
 * unchecked.
 */
#include "game/merge/unlockPageUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/ui/hapticManager.h"
#include "game/ui/inputManager.h"

namespace {
constexpr const char* kAnimParameter = "animInt";
}

void unlockPageUI::injectFields(Injector& in) {
  in(im);
  in(hm);
}

void unlockPageUI::SetAnim(int _value) {
  if (myAnim) {
    myAnim->setInteger(kAnimParameter, _value);
    return;
  }
  // The page still works without its animations: it just appears and goes.
  if (!warnedNoAnim_)
    engine().log().warning(gameObject().name() + ": the unlock page has no animator; it opens and closes unanimated");
  warnedNoAnim_ = true;
}

void unlockPageUI::Open(const myCallback& _callback) {
  callback = _callback;
  SetAnim(kAnimOpen);
  const unsigned opening = ++opening_;
  engine().tweens().delayedCall(
      kDeafTime,
      [this, opening] {
        // A page opened at 0 s and again at 1 s has two timers: the one due at 2.5 s finds an
        // older number and does nothing, the one at 3.5 s starts listening.
        if (opening == opening_) DelayInput();
      },
      eng::TweenClock::Unscaled, aliveFlag());
}

void unlockPageUI::DelayInput() {
  if (!inputIsActive) UpdateInput(true);
}

void unlockPageUI::UpdateInput(bool _value) {
  inputIsActive = _value;
  const auto listener = touchListener::bind(this, &unlockPageUI::StartTouch);
  // Removing first keeps one subscription however often it is asked for.
  im->OnStartTouch.remove(listener);
  if (_value) im->OnStartTouch.add(listener);
}

void unlockPageUI::StartTouch(eng::Vec2) {
  // Only a listening page closes; a press that slipped through otherwise is ignored.
  if (!inputIsActive) return;
  SetAnim(kAnimClose);
  // Listening ends with the first press, so more taps during the closing cannot schedule a second
  // callback.
  UpdateInput(false);
  const unsigned opening = opening_;
  auto& tweens = engine().tweens();
  tweens.delayedCall(kCallbackDelay, [this] { ActiveCallback(); }, eng::TweenClock::Unscaled, aliveFlag());
  tweens.delayedCall(
      kHideDelay,
      [this, opening] {
        // If the callback at 1 s opened this page again, opening_ has moved on and the hide due at
        // 1.2 s is dropped.
        if (opening == opening_) Deactivate();
      },
      eng::TweenClock::Unscaled, aliveFlag());
}

void unlockPageUI::ActiveCallback() { callback(); }

void unlockPageUI::Deactivate() { gameObject().setActive(false); }

void unlockPageUI::Haptic() { hm->LightHaptic(); }

void unlockPageUI::onDestroy() {
  // The subscription is bound to this object, so it must not outlive it.
  if (inputIsActive && im) UpdateInput(false);
}

#include "game/ui/speedPopUpView.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

namespace {

// From here up every float is a whole number, so there is no tenth to show.
constexpr double kWholeFloats = 8388608.0;

}  // namespace

std::string speedPopUpView::GainText(float _amount) {
  std::string out = "+";
  if (!std::isfinite(_amount)) return out;
  // Tenths, halves away from zero as the "#.#" pattern rounds; a float times
  // ten is exact in a double, so no tie is lost on the way.
  const double tenths = std::round(std::fabs(static_cast<double>(_amount)) * 10.0);
  if (tenths == 0.0) return out;
  if (_amount < 0.f) out += '-';
  const double whole = std::floor(tenths / 10.0);
  const int tenth = tenths >= kWholeFloats ? 0 : static_cast<int>(tenths - whole * 10.0);
  char digits[64];
  // No leading zero: half a unit reads ".5".
  if (whole > 0.0) {
    std::snprintf(digits, sizeof(digits), "%.0f", whole);
    out += digits;
  }
  if (tenth != 0) {
    out += '.';
    out += static_cast<char>('0' + tenth);
  }
  return out;
}

void speedPopUpView::KillSteps() {
  for (eng::TweenHandle& step : steps_) step.kill();
  eng::TweenManager& tweens = engine().tweens();
  tweens.killTweensOf(&gameObject());
  if (myText) tweens.killTweensOf(&myText->gameObject());
}

void speedPopUpView::ActivateMe(float _amount) {
  if (!myText) {
    engine().log().warning("speedPopUpView: myText is not set in the scene; the tap shows no pop-up");
    gameObject().setActive(false);
    return;
  }
  if (!std::isfinite(_amount))
    engine().log().warning("speedPopUpView: a speed gain that is not a finite number shows as a bare '+'");
  // A label asked again before its end starts over instead of being cut short by its old steps.
  KillSteps();
  myText->text = GainText(_amount);
  eng::TweenManager& tweens = engine().tweens();
  gameObject().transform().setLocalScale(eng::Vec3(0.f));
  steps_[0] = tweens.scale(gameObject(), 1.f, kPopTime);
  steps_[1] =
      tweens.localMove(myText->gameObject(), eng::Vec3(0.f, kRise, 0.f), kPopTime).setEase(eng::Ease::InOutElastic);
  // The waits keep real time: a paused game still clears the labels away.
  const auto& owner = aliveFlag();
  steps_[2] = tweens.delayedCall(
      kBackDelay, [this] { Back(); }, eng::TweenClock::Unscaled, owner);
  steps_[3] = tweens.delayedCall(
      kLifeTime, [this] { Del(); }, eng::TweenClock::Unscaled, owner);
}

void speedPopUpView::Back() {
  eng::TweenManager& tweens = engine().tweens();
  tweens.scale(gameObject(), 0.f, kBackTime);
  if (myText) tweens.localMove(myText->gameObject(), eng::Vec3(0.f), kBackTime);
}

void speedPopUpView::Del() { gameObject().setActive(false); }

/*
 * Drives a money label, the pulse of its frame, a pool of gain labels and an income bar. Amounts
 * reach the money label through ShowAmount. The optional pair landingFrom_ and landingTo_ marks a
 * pending landing: HoldForLanding sets it, LandReward starts the count, and it is cleared when the
 * count ends or a different amount arrives. SetMoney and both IncreaseMoney variants ask
 * LeftToLanding first, so a refresh to the same sum cannot cut the count short. The animations are
 * coroutines that advance each frame by the engine's delta time.
 */
#include "game/merge/moneyPanelUI.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/gameDependencyProvider.h"
#include "game/merge/priceFormat.h"
#include "game/progress/playerManager.h"

namespace {

// 0 -> 1 over the first half of `time`, back to 0 over the second.
float upAndDown(float timer, float time) {
  const float half = time * 0.5f;
  // Swapping the ends makes the second half fall: with time 0.2 and timer 0.15, inverseLerp(0.2,
  // 0.1, 0.15) gives 0.5.
  return timer < half ? eng::inverseLerp(0.f, half, timer) : eng::inverseLerp(time, half, timer);
}

}  // namespace

void moneyPanelUI::injectFields(Injector& in) {
  in(pm);
}

void moneyPanelUI::Init() {
  // A counter without its label or frame is a scene mistake; stop the boot naming it.
  const std::pair<const char*, const void*> refs[] = {
      {"moneyText", moneyText}, {"moneyParent", moneyParent}, {"fillImage", fillImage}};
  for (const auto& [name, ref] : refs)
    if (!ref) throw std::logic_error(std::string("moneyPanelUI: ") + name + " is not set in the scene");
  // Reads pm, so the injection has to come before Init.
  SetMoney();
}

void moneyPanelUI::ShowAmount(int32_t _amount) {
  if (moneyText) moneyText->text = formatPrice(_amount);
}

void moneyPanelUI::SetMoney() {
  if (LeftToLanding(pm->money())) return;
  ShowAmount(pm->money());
}

// Not a plain query: a different amount also stops the count and clears both ends. With a landing
// from 100 to 250, asking about 250 returns true and changes nothing, while 300 cancels the
// landing and returns false so the caller shows 300 itself.
bool moneyPanelUI::LeftToLanding(int32_t _amount) {
  if (!landingTo_) return false;
  if (_amount == *landingTo_) return true;
  counting_.stop();
  landingFrom_.reset();
  landingTo_.reset();
  return false;
}

void moneyPanelUI::HoldForLanding(int32_t _from, int32_t _to) {
  // A count still running would write over the held amount on its next frame and clear the new
  // pair when it ended.
  counting_.stop();
  landingFrom_ = _from;
  landingTo_ = _to;
  ShowAmount(_from);
}

void moneyPanelUI::LandReward(int32_t _gain) {
  // Needs a held landing, and a second call during the count is ignored so it does not start over.
  if (!landingTo_ || !landingFrom_ || counting_.running()) return;
  if (!CanAnimate()) {
    ShowAmount(*landingTo_);
    // Clearing the pair matters here too: left set, it would make LeftToLanding swallow later
    // refreshes to this same amount.
    landingFrom_.reset();
    landingTo_.reset();
    return;
  }
  ActivatePopUpText(_gain);
  counting_ = startRoutine(CountUp(*landingFrom_, *landingTo_, kLandTime));
}

eng::Routine moneyPanelUI::CountUp(int32_t _from, int32_t _to, float _time) {
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    // Quick at first and easing into the sum, as a till rolls up.
    const float t = eng::clamp01(timer / _time);
    const double eased = 1.0 - std::pow(1.0 - static_cast<double>(t), 3.0);
    // Halfway in time, eased is 0.875, so 100 to 200 already shows 188. Working in double keeps
    // _to - _from from overflowing int32.
    ShowAmount(static_cast<int32_t>(std::llround(_from + (static_cast<double>(_to) - _from) * eased)));
    co_await eng::nextFrame();
  }
  // Writes the exact end, also when _time is zero and the loop never runs.
  ShowAmount(_to);
  landingFrom_.reset();
  landingTo_.reset();
  startRoutine(IncreaseScale(moneyParent, kPulseTime));
}

void moneyPanelUI::UpdateMoney(float _prog) {
  if (!fillImage) return;
  if (std::isnan(_prog)) {
    // An empty bar is the honest answer to a timer that cannot say how far it is.
    if (!warnedBadProgress_) engine().log().warning("moneyPanelUI: the income progress is not a number; shown as 0");
    warnedBadProgress_ = true;
    _prog = 0.f;
  }
  fillImage->setFillAmount(_prog);
}

bool moneyPanelUI::CanAnimate() const {
  // A hidden counter would keep its pulses and pop-ups paused and play them
  // all at once when it shows again, long after the money came in.
  return isActiveAndEnabled();
}

void moneyPanelUI::IncreaseMoney(int32_t _newAmount, int32_t _amount) {
  // A match skips the pulse and pop-up as well, since LandReward brings its own.
  if (LeftToLanding(_newAmount)) return;
  ShowAmount(_newAmount);
  if (!CanAnimate()) return;
  ActivatePopUpText(_amount);
  startRoutine(IncreaseScale(moneyParent, kPulseTime));
}

void moneyPanelUI::IncreaseMoneyNoPopUp(int32_t _newAmount, int32_t) {
  if (LeftToLanding(_newAmount)) return;
  ShowAmount(_newAmount);
  if (!CanAnimate()) return;
  startRoutine(IncreaseScale(moneyParent, kPulseTime));
}

void moneyPanelUI::ActivatePopUpText(int32_t _amount) {
  if (!CanAnimate()) return;
  for (eng::Text* label : textPool) {
    // The active flag doubles as the busy mark: PopUpText sets it and clears it at the end.
    if (!label || label->gameObject().activeSelf()) continue;
    startRoutine(PopUpText(label, _amount, kPopUpTime));
    return;
  }
}

eng::Routine moneyPanelUI::IncreaseScale(eng::Ref<eng::GameObject> _parent, float _time) {
  if (!_parent) co_return;
  _parent->transform().setLocalScale(eng::Vec3(1.f));
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    _parent->transform().setLocalScale(eng::lerp(eng::Vec3(1.f), eng::Vec3(kPulseScale), upAndDown(timer, _time)));
    co_await eng::nextFrame();
    // The frame may be gone when the routine resumes, so it is tested again before use.
    if (!_parent) co_return;
  }
  _parent->transform().setLocalScale(eng::Vec3(1.f));
}

eng::Routine moneyPanelUI::PopUpText(eng::Ref<eng::Text> _text, int32_t _amount, float _time) {
  if (!_text) co_return;
  _text->gameObject().setActive(true);
  _text->text = std::string("+").append(formatPrice(_amount));
  _text->transform().setLocalScale(eng::Vec3(0.f));
  float timer = 0.f;
  while (timer < _time) {
    timer += engine().time().deltaTime();
    _text->transform().setLocalScale(eng::lerp(eng::Vec3(0.f), eng::Vec3(1.f), upAndDown(timer, _time)));
    co_await eng::nextFrame();
    if (!_text) co_return;
  }
  _text->gameObject().setActive(false);
}

#include "game/ui/speedomentrUI.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/math/Math.h"

namespace {

// Zone fills at the top speed and at twice the top speed, first to third.
constexpr float kZoneAtTop[3] = {0.16f, 0.33f, 0.5f};
constexpr float kZoneAtDouble[3] = {0.06f, 0.16f, 0.25f};

// The whole number nearest to v, halves to the even one, as digits. A double
// carries every float product exactly, so the rounding is the float's own.
std::string nearestWhole(float v) {
  char digits[64];
  std::snprintf(digits, sizeof(digits), "%.0f", std::nearbyint(static_cast<double>(v)));
  return digits;
}

// A whole number in its shortest decimal form: 35 reads "35", never "35.0" or "3.5e+01".
std::string wholeText(float v) { return eng::shortestText(v, true); }

}  // namespace

std::string speedomentrUI::MissingPiece() const {
  const std::pair<const char*, const void*> refs[] = {{"nitroText", nitroText},           {"nitroName", nitroName},
                                                      {"nitroFillImage", nitroFillImage}, {"nitroParent", nitroParent},
                                                      {"speedText", speedText},           {"arrow", arrow}};
  for (const auto& [name, ref] : refs)
    if (!ref) return std::string(name) + " is not set in the scene";
  if (partFillImages.size() != 3)
    return "partFillImages holds " + std::to_string(partFillImages.size()) + " zone images instead of 3";
  for (const eng::Image* zone : partFillImages)
    if (!zone) return "a zone image of partFillImages is not set in the scene";
  return "";
}

void speedomentrUI::Init(float _speedMultiplier) {
  speedMultiplier = _speedMultiplier;
  if (arrowAnim) arrowAnim->setEnabled(false);
  const std::string missing = MissingPiece();
  ready_ = missing.empty();
  // A dial without its pieces is a scene mistake; the game rides on without a speedometer rather than stop.
  if (!ready_) engine().log().error("speedomentrUI: " + missing + "; no speed is shown");
}

float speedomentrUI::Sane(float _value, const char* _what) {
  if (std::isfinite(_value)) return _value;
  // The dial cannot show what is not a number; standing still is the honest reading.
  if (!warnedNotFinite_)
    engine().log().warning(std::string("speedomentrUI: a ") + _what + " that is not a finite number is shown as 0");
  warnedNotFinite_ = true;
  return 0.f;
}

void speedomentrUI::ActivateSpeed(int _maxSpeed, int _nitro, bool _blockNitro, bool _moveNitro) {
  if (!ready_) return;
  curSpeed = 0.f;
  curNitro = maxNitro = static_cast<float>(_nitro);
  maxSpeed = static_cast<float>(_maxSpeed);
  ShowSpeedNumber(maxSpeed);
  SetNitroColor(false);
  const eng::Vec3 target(0.f, _blockNitro ? kBlockedNitroDrop : 0.f, 0.f);
  // A slide still on its way would carry the block past the new place.
  nitroMove_.kill();
  if (_moveNitro)
    nitroMove_ = engine().tweens().localMove(*nitroParent, target, kNitroMoveTime);
  else
    nitroParent->transform().setLocalPosition(target);
  BlocksMoveUpdate();
}

void speedomentrUI::SpeedUpdate(float _speed, float _nitro) {
  if (!ready_) return;
  curSpeed = Sane(_speed, "speed");
  curNitro = std::trunc(Sane(_nitro, "nitro amount"));
  nitroText->text = wholeText(curNitro) + "/" + wholeText(maxNitro);
  nitroFillImage->setFillAmount(eng::inverseLerp(0.f, maxNitro, curNitro));
  float progress = 1.f;
  if (curSpeed > maxSpeed) {
    ShowSpeedNumber(curSpeed);
    blocksChange = true;
    BlocksMoveUpdate();
  } else {
    // Up to the top speed the number stays at the top speed; only the needle moves.
    ShowSpeedNumber(maxSpeed);
    blocksChange = false;
    progress = eng::inverseLerp(0.f, maxSpeed, curSpeed);
  }
  SetNeedle(progress);
}

void speedomentrUI::ShowSpeedNumber(float _speed) { speedText->text = nearestWhole(_speed * speedMultiplier); }

void speedomentrUI::SetNeedle(float _progress) {
  arrow->transform().setLocalEulerAngles(eng::Vec3(0.f, 0.f, kNeedleSweep * _progress));
}

void speedomentrUI::BlocksMoveUpdate() {
  if (!ready_) return;
  // How far beyond the top speed, relative to it: at twice the top speed the zones are at their narrowest.
  const float t = eng::inverseLerp(0.f, maxSpeed, curSpeed - maxSpeed);
  for (size_t i = 0; i < 3; ++i) partFillImages[i]->setFillAmount(eng::lerp(kZoneAtTop[i], kZoneAtDouble[i], t));
}

void speedomentrUI::SetGaugeColor(const eng::Color& _color) { nitroFillImage->setColor(_color); }

void speedomentrUI::SetNitroColor(bool _recharge) {
  if (!ready_) return;
  nitroText->gameObject().setActive(_recharge);
  nitroName->setActive(!_recharge);
  if (_recharge) {
    StartFlicker();
    return;
  }
  nitroRecharge = false;
  SetGaugeColor(nitroNormalColor);
}

void speedomentrUI::StartFlicker() {
  nitroRecharge = true;
  // One flicker at a time: one still running (a hide pauses it) picks the flag up again.
  if (flicker_.running()) return;
  // A hidden dial cannot run a routine; onEnable starts the flicker when it shows.
  if (!gameObject().activeInHierarchy()) return;
  flicker_ = startRoutine(NitroRecharging());
}

void speedomentrUI::onEnable() {
  if (nitroRecharge && !flicker_.running()) flicker_ = startRoutine(NitroRecharging());
}

eng::Routine speedomentrUI::NitroRecharging() {
  nitroRecharge = true;
  float timer = 0.f;
  bool firstColor = true;
  while (nitroRecharge) {
    timer += engine().time().deltaTime();
    if (timer > flickerTime) {
      timer = 0.f;
      SetGaugeColor(firstColor ? nitroRechargeColor1 : nitroRechargeColor2);
      firstColor = !firstColor;
    }
    co_await eng::nextFrame();
  }
}

void speedomentrUI::MakeNitroTap() {
  if (!ready_) return;
  eng::TweenManager& tweens = engine().tweens();
  // A new tap restarts the pulse from wherever the last one had got to.
  nitroPulse_.kill();
  eng::Sequence& pulse = tweens.sequence();
  pulse.append(tweens.scale(*nitroParent, kTapScale, kTapHalfTime));
  pulse.append(tweens.scale(*nitroParent, 1.f, kTapHalfTime));
  nitroPulse_ = pulse;
}

void speedomentrUI::ActivateRace(bool _active) {
  if (!arrowAnim) return;
  arrowAnim->setEnabled(_active);
  if (_active && !arrowAnim->play(kArrowRaceClip))
    engine().log().warning(std::string("speedomentrUI: the needle animation has no clip '") + kArrowRaceClip +
                           "'; the needle rides the race without it");
}

void speedomentrUI::SetMaxNitro(float _nitro) {
  curNitro = _nitro;
  maxNitro = _nitro;
}

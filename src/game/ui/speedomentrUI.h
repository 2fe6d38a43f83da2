#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace eng {
class ClipPlayer;
class GameObject;
class Image;
class Text;
}  // namespace eng

// The speed dial of the lobby and the race: a needle and a number for the
// speed, three zone segments that narrow once the bike goes beyond its normal
// top speed, and a nitro gauge that flickers while the nitro is empty and
// recharging. Whoever drives the bike feeds it every frame; it keeps only the
// last values shown and the flicker.
class speedomentrUI : public eng::Component {
 public:
  // Current and maximum nitro, "35/100"; shown only while recharging.
  eng::Text* nitroText = nullptr;
  // The nitro caption, shown while the nitro is not recharging.
  eng::GameObject* nitroName = nullptr;
  // The gauge, filled 0..1.
  eng::Image* nitroFillImage = nullptr;
  // The whole nitro block: tucked away while the bike has no nitro to burn, pulsed on a refill tap.
  eng::GameObject* nitroParent = nullptr;
  eng::Color nitroNormalColor{0.2f, 0.85f, 1.f, 1.f};
  eng::Color nitroRechargeColor1{0.93f, 0.22f, 0.2f, 1.f};
  eng::Color nitroRechargeColor2{1.f, 0.6f, 0.2f, 1.f};
  // Seconds between the two recharge colours.
  float flickerTime = 0.15f;
  eng::Text* speedText = nullptr;
  // The needle: 0 degrees at standstill, 180 at or above the top speed.
  eng::GameObject* arrow = nullptr;
  // A needle animation that plays only in a race; may be left out.
  eng::ClipPlayer* arrowAnim = nullptr;
  // The three zone segments, first to third.
  std::vector<eng::Image*> partFillImages;
  float curSpeed = 0.f;
  float curNitro = 0.f;
  float maxSpeed = 0.f;
  float maxNitro = 0.f;
  // The speed is beyond maxSpeed: the zones narrow.
  bool blocksChange = false;
  // The recharge flicker is running (or waits for the panel to show again).
  bool nitroRecharge = false;
  // Internal speed to the number shown.
  float speedMultiplier = 1.f;

  // The clip arrowAnim plays in a race.
  static constexpr const char* kArrowRaceClip = "arrowRace";
  static constexpr float kNeedleSweep = 180.f;
  // Local position of the nitro block while the bike cannot burn nitro.
  static constexpr float kBlockedNitroDrop = -100.f;
  static constexpr float kNitroMoveTime = 0.5f;
  static constexpr float kTapScale = 1.1f;
  static constexpr float kTapHalfTime = 0.1f;

  virtual void Init(float _speedMultiplier);
  virtual void ActivateSpeed(int _maxSpeed, int _nitro, bool _blockNitro, bool _moveNitro);
  virtual void SpeedUpdate(float _speed, float _nitro);
  virtual void SetNitroColor(bool _recharge);
  virtual void MakeNitroTap();
  virtual void ActivateRace(bool _active);
  void BlocksMoveUpdate();
  void SetMaxNitro(float _nitro);
  void ActivateMovableBlock(bool _active) { blocksChange = _active; }

  void onEnable() override;

 private:
  // What the scene left out, empty when the dial is whole.
  std::string MissingPiece() const;
  void ShowSpeedNumber(float _speed);
  void SetNeedle(float _progress);
  void SetGaugeColor(const eng::Color& _color);
  float Sane(float _value, const char* _what);
  void StartFlicker();
  eng::Routine NitroRecharging();
  eng::RoutineHandle flicker_;
  eng::TweenHandle nitroMove_;
  eng::TweenHandle nitroPulse_;
  bool warnedNotFinite_ = false;
  // Init found every piece.
  bool ready_ = false;
};

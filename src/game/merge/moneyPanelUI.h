#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "game/core/Roles.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng
class playerManager;

// A money counter (the lobby's and the race's): the amount, a pulse and a
// "+gain" pop-up whenever money comes in, and the fill of the income timer.
// The label shows the last amount written to it; it does not follow the
// player's money by itself.
class moneyPanelUI : public eng::Component, public iBaseGameElement {
 public:
  playerManager* pm = nullptr;
  eng::Text* moneyText = nullptr;
  // The counter's frame, pulsed on every gain.
  eng::GameObject* moneyParent = nullptr;
  // Income progress, 0..1.
  eng::Image* fillImage = nullptr;
  // Pop-up labels for gains; inactive while idle. When all are busy a gain shows none.
  std::vector<eng::Text*> textPool;

  static constexpr float kPulseTime = 0.2f;
  static constexpr float kPopUpTime = 0.5f;
  static constexpr float kPulseScale = 1.1f;
  // How long a landing reward takes to count up.
  static constexpr float kLandTime = 0.9f;

  void injectFields(Injector& in) override;
  virtual void Init();
  virtual void SetMoney();
  virtual void UpdateMoney(float _prog);
  virtual void IncreaseMoney(int32_t _newAmount, int32_t _amount);
  void IncreaseMoneyNoPopUp(int32_t _newAmount, int32_t _amount);
  void ActivatePopUpText(int32_t _amount);
  // A reward earned on the screen before lands here: the counter shows
  // `_from` and stays there until `LandReward` counts it up to `_to` with the
  // gain popping up. Until the count ends a refresh to `_to` itself is left
  // to it; any other amount ends the landing and shows at once.
  void HoldForLanding(int32_t _from, int32_t _to);
  void LandReward(int32_t _gain);
  bool landing() const { return landingTo_.has_value(); }

 private:
  void ShowAmount(int32_t _amount);
  bool CanAnimate() const;
  eng::Routine IncreaseScale(eng::Ref<eng::GameObject> _parent, float _time);
  eng::Routine PopUpText(eng::Ref<eng::Text> _text, int32_t _amount, float _time);
  eng::Routine CountUp(int32_t _from, int32_t _to, float _time);
  // True when `_amount` is the landing's own end, which the count will reach.
  bool LeftToLanding(int32_t _amount);
  bool warnedBadProgress_ = false;
  std::optional<int32_t> landingFrom_, landingTo_;
  eng::RoutineHandle counting_;
};

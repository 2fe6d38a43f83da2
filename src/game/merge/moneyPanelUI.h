#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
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

  void injectFields(Injector& in) override;
  virtual void Init();
  virtual void SetMoney();
  virtual void UpdateMoney(float _prog);
  virtual void IncreaseMoney(int32_t _newAmount, int32_t _amount);
  void IncreaseMoneyNoPopUp(int32_t _newAmount, int32_t _amount);
  void ActivatePopUpText(int32_t _amount);

 private:
  void ShowAmount(int32_t _amount);
  bool CanAnimate() const;
  eng::Routine IncreaseScale(eng::Ref<eng::GameObject> _parent, float _time);
  eng::Routine PopUpText(eng::Ref<eng::Text> _text, int32_t _amount, float _time);
  bool warnedBadProgress_ = false;
};

#include "game/ui/winPanelUI.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/merge/priceFormat.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/money.h"
#include "game/ui/uiManager.h"

namespace {

constexpr eng::TweenClock kClock = eng::TweenClock::Unscaled;

// Accepts a null object or one without a Button, so Pay can call it for both buttons whatever the
// scene holds.
void setButtonInteractable(eng::GameObject* obj, bool on) {
  if (!obj) return;
  if (auto* b = obj->getComponent<eng::Button>()) b->setInteractable(on);
}

}  // namespace

void winPanelUI::injectFields(Injector& in) {
  in(um);
  in(gs);
  in(em);
}

void winPanelUI::ActivatePanel(int32_t _place, int32_t _reward) {
  if (paid_) {
    engine().log().warning(
        "winPanelUI: the race result came again after the "
        "reward was paid; it is ignored");
    return;
  }
  WarnMissingPieces();
  for (eng::GameObject* b : {buttonObj, buttonX2Obj})
    if (b) b->transform().setLocalScale(eng::Vec3(0.f));
  if (upImage) upImage->transform().setLocalPosition({0.f, kBandStart, 0.f});
  if (downImage) downImage->transform().setLocalPosition({0.f, -kBandStart, 0.f});
  if (placeText) placeText->text = PlaceCaption(_place);
  place = _place;
  reward = RewardForPlace(_place, _reward);
  engine().log().info("WIN PANEL place " + std::to_string(static_cast<int64_t>(_place) + 1) + " reward " +
                      std::to_string(reward));
  if (reward > std::numeric_limits<int32_t>::max() / 2)
    engine().log().warning("WIN PANEL: TWICE THE REWARD OF " + std::to_string(reward) +
                           " IS MORE THAN MONEY HOLDS; THE DOUBLE BUTTON PAYS " +
                           std::to_string(std::numeric_limits<int32_t>::max()));
  ShowAmounts();
  // All on real time: a slowed-down moment at the finish must neither drag the
  // card's motion nor hold the buttons back.
  auto& tweens = engine().tweens();
  const auto slide = [&tweens](eng::GameObject* band, float y) {
    if (band) tweens.localMove(*band, {0.f, y, 0.f}, kBandTime).setEase(eng::Ease::OutBack).setClock(kClock);
  };
  slide(upImage, kBandRest);
  slide(downImage, -kBandRest);
  tweens.delayedCall(kX2Delay, [this] { ActivateX2Button(); }, kClock, aliveFlag());
  tweens.delayedCall(kButtonDelay, [this] { ActivateButton(); }, kClock, aliveFlag());
}

void winPanelUI::WarnMissingPieces() {
  // A piece left out of the scene only costs its own part of the card; the
  // reward still pays through whichever button there is.
  const std::pair<const char*, const void*> pieces[] = {{"upImage", upImage},
                                                        {"downImage", downImage},
                                                        {"placeText", placeText},
                                                        {"rewardText", rewardText},
                                                        {"buttonObj", buttonObj},
                                                        {"buttonMoneyText", buttonMoneyText},
                                                        {"buttonX2Obj", buttonX2Obj},
                                                        {"buttonX2MoneyText", buttonX2MoneyText}};
  for (const auto& [name, piece] : pieces)
    if (!piece)
      engine().log().warning(std::string("winPanelUI: ") + name +
                             " is not set in the scene; the card shows without it");
}

std::string winPanelUI::PlaceCaption(int32_t _place) { return Ordinal(_place) + " place"; }

std::string winPanelUI::Ordinal(int32_t _place) {
  const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(_place) + 1);
  const int64_t lastTwo = n % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (n % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(n) + suffix;
}

int32_t winPanelUI::RewardForPlace(int32_t _place, int32_t _reward) {
  const std::vector<float>& table = gs->raceMoneyRewardPlaceModifier;
  if (table.empty()) {
    engine().log().warning(
        "WIN PANEL: NO PLACE REWARD MODIFIERS IN THE "
        "SETTINGS; THE RACE PAYS NOTHING");
    return 0;
  }
  size_t index = 0;
  if (_place < 0) {
    engine().log().warning("WIN PANEL: PLACE " + std::to_string(_place) + " IS BELOW FIRST; IT IS PAID AS FIRST PLACE");
  } else if (static_cast<size_t>(_place) >= table.size()) {
    index = table.size() - 1;
    engine().log().warning("WIN PANEL: PLACE " + std::to_string(_place) + " IS BEYOND THE " +
                           std::to_string(table.size()) + " PLACE REWARD MODIFIERS; THE LAST ONE IS USED");
  } else {
    index = static_cast<size_t>(_place);
  }
  if (_reward < 0) {
    engine().log().warning("WIN PANEL: A NEGATIVE BASE REWARD (" + std::to_string(_reward) + ") PAYS NOTHING");
    return 0;
  }
  const int32_t r = money::scaled(_reward, table[index]);
  if (r == std::numeric_limits<int32_t>::max())
    engine().log().warning("WIN PANEL: A REWARD OF " + std::to_string(table[index]) + " x " + std::to_string(_reward) +
                           " IS MORE THAN MONEY HOLDS; IT IS " + std::to_string(r));
  return r > 0 ? r : 0;
}

namespace {

// Twice the reward, held at the largest amount money can hold.
int32_t doubled(int32_t v) { return money::add(v, v); }

}  // namespace

void winPanelUI::ShowAmounts() {
  // One money style everywhere: the coin beside each amount says what it is.
  if (rewardText) rewardText->text = formatReward(reward);
  if (buttonMoneyText) buttonMoneyText->text = formatReward(reward);
  if (buttonX2MoneyText) buttonX2MoneyText->text = formatReward(doubled(reward));
}

void winPanelUI::PopIn(eng::GameObject* _button) {
  // The delayed calls can still fire after a payment; the flag keeps them from bringing a button
  // up then.
  if (!_button || paid_) return;
  engine().tweens().scale(*_button, eng::Vec3(1.f), kButtonTime).setEase(eng::Ease::OutBack).setClock(kClock);
}

void winPanelUI::ActivateX2Button() { PopIn(buttonX2Obj); }

void winPanelUI::ActivateButton() { PopIn(buttonObj); }

void winPanelUI::PressNextButton() { Pay(reward); }

void winPanelUI::PressNextX2Button() { Pay(doubled(reward)); }

void winPanelUI::Pay(int32_t _amount) {
  // The load happens at the end of the frame, so a second tap in the same
  // frame (a double tap, both buttons at once) would otherwise pay again.
  if (paid_) return;
  paid_ = true;
  setButtonInteractable(buttonObj, false);
  setButtonInteractable(buttonX2Obj, false);
  em->InvokeEvent(EventTypes::MONEY_CHANGE, _amount);
  // The money is saved by now: from here a lost process keeps the reward.
  engine().log().info("WIN PANEL PAID " + std::to_string(_amount));
  // Only the show of it travels on: the lobby counts its money up by this much.
  engine().handoff().put(kLandedRewardKey, _amount);
  um->PressNextButton();
}

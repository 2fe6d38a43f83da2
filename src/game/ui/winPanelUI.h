#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Roles.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
class eventManager;
class gameplaySettingsSO;
class uiManager;

// The result card of a race: the place and the reward, then two buttons (plain
// and doubled) that pop in one after the other. Either button pays its amount
// and reloads the game through "Loader", so the card never closes by itself;
// the paid amount is handed to the next scene, whose money counter shows it
// land. The pieces are set in the scene.
class winPanelUI : public eng::Component, public iBaseGameElement {
 public:
  uiManager* um = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eventManager* em = nullptr;
  // Decorative bands sliding in from the top and the bottom.
  eng::GameObject* upImage = nullptr;
  eng::GameObject* downImage = nullptr;
  eng::Text* placeText = nullptr;
  // The reward for the place, shown from the moment the card opens.
  eng::Text* rewardText = nullptr;
  // A caption the flow leaves where the scene put it.
  eng::GameObject* finishTextObj = nullptr;
  eng::GameObject* buttonObj = nullptr;
  eng::Text* buttonMoneyText = nullptr;
  eng::GameObject* buttonX2Obj = nullptr;
  eng::Text* buttonX2MoneyText = nullptr;
  // The hero's place (0 = first) and this race's reward for it, as shown.
  int32_t place = 0;
  int32_t reward = 0;

  static constexpr float kBandStart = 1000.f;
  static constexpr float kBandRest = 200.f;
  static constexpr float kBandTime = 1.f;
  static constexpr float kX2Delay = 2.f;
  static constexpr float kButtonDelay = 4.f;
  static constexpr float kButtonTime = 1.f;
  // The handoff key under which a paid reward reaches the next lobby.
  static constexpr const char* kLandedRewardKey = "landedReward";

  // "1st place", "2nd place", "3rd place", "4th place" ... "11th", "21st"; a
  // place before the first reads as the first, as it is paid.
  static std::string PlaceCaption(int32_t _place);
  // The place alone: "1st", "2nd", "3rd", "4th"...
  static std::string Ordinal(int32_t _place);

  void injectFields(Injector& in) override;
  virtual void ActivatePanel(int32_t _place, int32_t _reward);
  void ActivateX2Button();
  void ActivateButton();
  void PressNextButton();
  void PressNextX2Button();
  // Whether a press has paid; every later press is ignored.
  bool paid() const { return paid_; }

 private:
  void WarnMissingPieces();
  int32_t RewardForPlace(int32_t _place, int32_t _reward);
  void ShowAmounts();
  void PopIn(eng::GameObject* _button);
  void Pay(int32_t _amount);
  bool paid_ = false;
};

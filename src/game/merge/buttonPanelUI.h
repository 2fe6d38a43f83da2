#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Roles.h"
#include "game/merge/uiSprite.h"

namespace eng {
class Button;
class Image;
class Material;
class Text;
}  // namespace eng
class eventManager;
class gameplaySettingsSO;
class levelManager;
class playerManager;
class uiManager;

// The lobby's purchase buttons (income, a new part for the desk, the desk
// upgrade) and the race button. It prices each purchase from the player's
// levels, greys out what cannot be bought right now and hands presses to the
// UI manager, which carries the purchase out. While the pointer is over a
// button, lobby taps are blocked so a press never doubles as a speed-up tap.
class buttonPanelUI : public eng::Component, public iBaseGameElement {
 public:
  uiManager* um = nullptr;
  playerManager* pm = nullptr;
  eventManager* em = nullptr;
  gameplaySettingsSO* gs = nullptr;
  eng::Image* incomeButtonImage = nullptr;
  eng::Button* incomeButton = nullptr;
  eng::Text* incomePriceText = nullptr;
  eng::Image* spawnButtonImage = nullptr;
  // Carries the attention clip (kAttentionClip) of the spawn hint, when the scene gives it one.
  eng::Button* spawnButton = nullptr;
  eng::Text* spawnPriceText = nullptr;
  eng::Button* raceButton = nullptr;
  // What the buttons stand on; hidden with them so no empty rail is left (optional).
  eng::GameObject* buttonRail = nullptr;
  eng::Button* deskButton = nullptr;
  eng::Image* deskButtonImage = nullptr;
  eng::Text* deskText = nullptr;
  std::shared_ptr<eng::Material> blinkUIMaterial;
  std::shared_ptr<eng::Material> defaultUIMaterial;
  uiSprite greyButtonSprite;
  uiSprite blueButtonSprite;
  uiSprite yellowButtonSprite;
  uiSprite greyExpandSprite;
  uiSprite yellowExpandSprite;
  levelManager* lm = nullptr;
  // The purchase buttons are shown (not while a page is up or a race starts).
  bool buttonAreActive = false;
  // This panel opened the spawn hint and has not closed it yet.
  bool inSpawnTutor = false;

  static constexpr const char* kAttentionClip = "attention";

  void injectFields(Injector& in) override;
  virtual void Init(levelManager* _levelManager);
  virtual void ActivateButton(bool _active);
  virtual void UpdateButtons();

  void PressIncomeButton();
  void PressSpawnButton();
  void PressRaceButton();
  void PressDeskButton();
  void ButtonsPointerEnter();
  void ButtonPointerExit(bool _shown);
  void ActivateSpawnTutor(bool _active);

  // The prices the buttons show and charge, from the player's current levels.
  int32_t IncomePrice() const;
  int32_t SpawnPrice() const;
  // 0 (and a warning) when the settings list no desk levels.
  int32_t DeskPrice() const;

 private:
  void CheckSceneReferences() const;
  void BindButtons();
  void UpdateIncomeButton(int32_t _money, int32_t _price);
  void UpdateSpawnButton(int32_t _money, int32_t _price);
  void UpdateDeskButton(int32_t _money, int32_t _price);
  bool DeskHasRoom() const;
  // A desk level after the current one exists.
  bool DeskCanGrow() const;
  // Shows the new-part button or, on a full desk that can grow, the desk
  // upgrade in its place; true when the desk upgrade is shown.
  bool ShowSpawnOrDesk();
  bool RefuseStalePress(const char* _what, bool _possible);
  // Init has checked the scene's pieces and bound the buttons.
  bool initialised_ = false;
};

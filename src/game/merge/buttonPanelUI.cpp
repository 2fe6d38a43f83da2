#include "game/merge/buttonPanelUI.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/eventManager.h"
#include "game/core/gameDependencyProvider.h"
#include "game/core/levelManager.h"
#include "game/merge/buttonPointerRelay.h"
#include "game/merge/priceFormat.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/uiManager.h"

namespace {

// A look for a button that is ready to be used, or for one that is not.
void setLook(eng::Image& image, const uiSprite& sprite, const std::shared_ptr<eng::Material>& material) {
  applySprite(image, sprite);
  image.material = material;
}

}  // namespace

void buttonPanelUI::injectFields(Injector& in) {
  in(um);
  in(pm);
  in(em);
  in(gs);
}

void buttonPanelUI::CheckSceneReferences() const {
  // A missing piece is a scene mistake; stop the boot naming it rather than
  // fail on the first press.
  const std::pair<const char*, const void*> refs[] = {
      {"incomeButtonImage", incomeButtonImage}, {"incomeButton", incomeButton}, {"incomePriceText", incomePriceText},
      {"spawnButtonImage", spawnButtonImage},   {"spawnButton", spawnButton},   {"spawnPriceText", spawnPriceText},
      {"raceButton", raceButton},               {"deskButton", deskButton},
  };
  for (const auto& [name, ref] : refs)
    if (!ref) throw std::logic_error(std::string("buttonPanelUI: ") + name + " is not set in the scene");
}

void buttonPanelUI::Init(levelManager* _levelManager) {
  CheckSceneReferences();
  lm = _levelManager;
  BindButtons();
  ActivateButton(true);
  UpdateButtons();
}

void buttonPanelUI::BindButtons() {
  if (initialised_) return;
  initialised_ = true;
  using Press = void (buttonPanelUI::*)();
  const std::pair<eng::Button*, Press> presses[] = {
      {incomeButton, &buttonPanelUI::PressIncomeButton},
      {spawnButton, &buttonPanelUI::PressSpawnButton},
      {raceButton, &buttonPanelUI::PressRaceButton},
      {deskButton, &buttonPanelUI::PressDeskButton},
  };
  eng::Ref<buttonPanelUI> self(this);
  for (const auto& entry : presses) {
    // Named copies: clang before 16 cannot capture a structured binding in a lambda.
    eng::Button* const button = entry.first;
    const Press press = entry.second;
    button->addListener([self, press] {
      if (self) (self.get()->*press)();
    });
    auto* relay = button->gameObject().getComponent<buttonPointerRelay>();
    if (!relay) relay = &button->gameObject().addComponent<buttonPointerRelay>();
    relay->onEnter = [self] {
      if (self) self->ButtonsPointerEnter();
    };
    relay->onExit = [self](bool shown) {
      if (self) self->ButtonPointerExit(shown);
    };
  }
}

void buttonPanelUI::ActivateButton(bool _active) {
  // Before Init the scene's pieces are unchecked; Init shows the buttons itself.
  if (!initialised_) return;
  buttonAreActive = _active;
  incomeButton->gameObject().setActive(_active);
  ShowSpawnOrDesk();
  const bool raceOpen = pm->GetSummaDetailsLevels() >= gs->raceAvailableDetailsCount;
  raceButton->gameObject().setActive(_active && raceOpen);
  if (buttonRail) buttonRail->setActive(_active);
}

int32_t buttonPanelUI::IncomePrice() const { return gs->GetIncomePrice(pm->incomeLevel()); }

int32_t buttonPanelUI::SpawnPrice() const { return gs->GetSpawnPrice(pm->spawnLevel()); }

int32_t buttonPanelUI::DeskPrice() const {
  const auto& desks = gs->mergeSettings ? gs->mergeSettings->mergeDeskLevelSettings : std::vector<mergeDeskContainer>{};
  if (desks.empty()) {
    engine().log().warning("buttonPanelUI: the merge settings list no desk levels, so the desk upgrade is free");
    return 0;
  }
  const auto last = static_cast<int32_t>(desks.size()) - 1;
  // The level after the current one; past the last, the last one's price.
  const int32_t next = std::clamp(pm->mergeDeskLevel() + 1, 0, last);
  return desks[static_cast<size_t>(next)].price;
}

bool buttonPanelUI::DeskCanGrow() const {
  const size_t levels = gs->mergeSettings ? gs->mergeSettings->mergeDeskLevelSettings.size() : 0;
  return pm->mergeDeskLevel() >= 0 && static_cast<size_t>(pm->mergeDeskLevel()) + 1 < levels;
}

bool buttonPanelUI::ShowSpawnOrDesk() {
  // A full desk makes the new-part button useless, and a desk of parts that
  // neither pair nor beat the bike's would stay full for good: while there is
  // no free cell and a bigger desk exists, the desk upgrade takes the new-part
  // button's place.
  const bool desk = buttonAreActive && !DeskHasRoom() && DeskCanGrow();
  spawnButton->gameObject().setActive(buttonAreActive && !desk);
  deskButton->gameObject().setActive(desk);
  return desk;
}

bool buttonPanelUI::DeskHasRoom() const {
  // Before Init there is no desk to ask; a part bought then would have nowhere to go.
  return lm && lm->CheckFreeSpaceInMerge();
}

void buttonPanelUI::UpdateButtons() {
  if (!initialised_) return;
  const int32_t money = pm->money();
  const int32_t income = IncomePrice();
  const int32_t spawn = SpawnPrice();
  incomePriceText->text = formatPrice(income);
  spawnPriceText->text = formatPrice(spawn);
  UpdateIncomeButton(money, income);
  UpdateSpawnButton(money, spawn);
  if (buttonAreActive && ShowSpawnOrDesk()) UpdateDeskButton(money, DeskPrice());
}

void buttonPanelUI::UpdateDeskButton(int32_t _money, int32_t _price) {
  const bool affordable = _money >= _price;
  if (deskText) deskText->text = formatPrice(_price);
  if (deskButtonImage)
    setLook(*deskButtonImage, affordable ? yellowExpandSprite : greyExpandSprite,
            affordable ? blinkUIMaterial : defaultUIMaterial);
  deskButton->setInteractable(affordable);
}

void buttonPanelUI::UpdateIncomeButton(int32_t _money, int32_t _price) {
  const bool affordable = _money >= _price;
  setLook(*incomeButtonImage, affordable ? blueButtonSprite : greyButtonSprite,
          affordable ? blinkUIMaterial : defaultUIMaterial);
  incomeButton->setInteractable(affordable);
}

void buttonPanelUI::UpdateSpawnButton(int32_t _money, int32_t _price) {
  const bool available = _money >= _price && DeskHasRoom();
  if (available && !pm->spawnTutor()) {
    // Raised again on every update until the player has once bought a part
    // while the hint was up.
    em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::spawnDetail);
    inSpawnTutor = true;
  }
  setLook(*spawnButtonImage, available ? yellowButtonSprite : greyButtonSprite,
          available ? blinkUIMaterial : defaultUIMaterial);
  spawnButton->setInteractable(available);
}

bool buttonPanelUI::RefuseStalePress(const char* _what, bool _possible) {
  // The buttons are greyed whenever a purchase is impossible; a press can
  // only get here between a change and the next refresh. Charging then would
  // take money for nothing, so the press is dropped and the looks refreshed.
  if (_possible) return false;
  engine().log().warning(std::string("buttonPanelUI: ") + _what + " refused: the player cannot buy it right now");
  UpdateButtons();
  return true;
}

void buttonPanelUI::PressIncomeButton() {
  const int32_t price = IncomePrice();
  if (RefuseStalePress("an income upgrade", pm->money() >= price)) return;
  um->PressIncomeButton(price);
}

void buttonPanelUI::PressSpawnButton() {
  const int32_t price = SpawnPrice();
  if (RefuseStalePress("a new part", pm->money() >= price && DeskHasRoom())) return;
  if (inSpawnTutor) {
    inSpawnTutor = false;
    em->InvokeEvent(EventTypes::DEACTIVATE_TUTOR, tutorState::spawnDetail);
  }
  um->PressSpawnButton(price);
}

void buttonPanelUI::PressRaceButton() { um->PressRaceButton(); }

void buttonPanelUI::PressDeskButton() {
  const int32_t price = DeskPrice();
  if (RefuseStalePress("a desk upgrade", pm->money() >= price && DeskCanGrow())) return;
  um->PressDeskButton(price);
}

void buttonPanelUI::ButtonsPointerEnter() { um->BlockInputTouch(true); }

void buttonPanelUI::ButtonPointerExit(bool _shown) {
  // A late exit from a button hidden under the pointer: when an unlock page
  // or the race hid the whole panel, the block is theirs now and stays; when
  // one button only gave its place to another (the bigger desk for the new
  // part), the pointer has really left.
  if (!_shown && !buttonAreActive) return;
  um->BlockInputTouch(false);
}

void buttonPanelUI::ActivateSpawnTutor(bool _active) {
  if (!initialised_) return;
  auto* attention = spawnButton->gameObject().getComponent<eng::ClipPlayer>();
  if (_active) {
    if (attention && !attention->play(kAttentionClip))
      engine().log().warning(std::string("buttonPanelUI: the spawn button has no clip '") + kAttentionClip + "'");
    em->InvokeEvent(EventTypes::ACTIVATE_TUTOR, tutorState::spawnDetail);
    return;
  }
  if (attention) attention->stop();
  spawnButton->transform().setLocalScale(eng::Vec3(1.f));
}

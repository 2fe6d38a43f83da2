/*
 * Boots a lobby scene with hand-built panels and offers short calls to change the money, fit a
 * part and find a button on the screen. buildReal() gives build() a tweak that creates the panels
 * under the canvas and stores them in the UI manager, so the scene wakes with them in place. The
 * panel pointers are filled by that tweak and are null before a boot. Tests then act through
 * events, and the private builders wire up the fields that the panels would otherwise get from
 * their layout.
 */
#pragma once
// A game scene whose purchase panel, money counters and unlock pages are the
// real ones instead of the recording stand-ins, laid out just enough to be
// driven: buttons that catch the pointer, labels, a fill and a pop-up pool.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/fx/Material.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"

class MergePanelsTest : public GameSceneTest {
 protected:
  // The number of pop-up labels in each money panel; a test can use it to ask for more pop-ups
  // than the pool holds.
  static constexpr int kPoolSize = 4;

  // Boots with the real panels; `more` runs after they are laid out, before the scene wakes.
  void bootReal(std::shared_ptr<gameplaySettingsSO> settings = smallSettings(), std::function<void()> more = {}) {
    buildReal(std::move(settings), std::move(more));
    // The check sits here and not in buildReal(), so that a test of a failing boot can use the
    // same path. It ends this function but not the calling test.
    ASSERT_EQ(start->bootError(), "");
  }
  // As bootReal, for a scene expected to fail: the test reads start->bootError().
  void buildReal(std::shared_ptr<gameplaySettingsSO> settings, std::function<void()> more) {
    sceneOptions o;
    o.tweak = [this, more] {
      // The canvas is reached as the parent of fpsObj, so that object must have a parent by the
      // time the tweak runs.
      eng::GameObject& canvas = *um->fpsObj->parent();
      // The fade layers are pictures over everything; as in the game, the pointer goes through them.
      um->blackScreenTop->raycastTarget = false;
      um->blackScreenButtom->raycastTarget = false;
      um->buttonsPanel = panel = &buildButtonPanel(canvas);
      um->moneyPanelLobby = lobbyMoney = &buildMoneyPanel(canvas, "realLobbyMoney", 800.f);
      um->moneyPanelRace = raceMoney = &buildMoneyPanel(canvas, "realRaceMoney", 600.f);
      um->raceAvailablePage = racePageUI = &page<raceAvailablePageUI>(canvas, "realRacePage");
      bikePageUI = &page<bikeAvailablePageUI>(canvas, "realBikePage");
      bikePageUI->bikeImage = &node(bikePageUI->gameObject(), "bikeImage", {200.f, 200.f}, {0.f, 0.f})
                                   .addComponent<eng::Image>();
      bikePageUI->multText =
          &node(bikePageUI->gameObject(), "multText", {200.f, 80.f}, {0.f, -200.f}).addComponent<eng::Text>();
      um->bikeAvailablePage = bikePageUI;
      // Runs last, so it can change or unhook a panel that was just built.
      if (more) more();
    };
    build(std::move(settings), o);
  }

  // A button's centre on the screen, in pixels.
  eng::Vec2 screenPointOf(const eng::Button& b) const {
    // (-1, -1) stands for a button without a place on the screen.
    return engine->ui().localToScreen(b.gameObject(), eng::Vec2(0.f)).value_or(eng::Vec2(-1.f));
  }
  // Asks for the whole chain of parents, so a label that is on inside a hidden page counts as not
  // shown.
  bool shown(const eng::Component* c) const { return c->gameObject().activeInHierarchy(); }
  // The payload is a difference, not a new total; a negative one takes money away.
  void money(int32_t change) { em->InvokeEvent(EventTypes::MONEY_CHANGE, change); }
  // Moves money to exactly `amount`; the player manager refreshes the UI.
  void setMoney(int32_t amount) { money(amount - pm->money()); }
  void fit(DetailType t, int level) {
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(t, level));
  }

  const uiSprite grey{"rounded", eng::Color(0.6f, 0.6f, 0.64f, 1.f)};
  // Blue and yellow share the picture name "button" and differ in colour alone, so a test that
  // tells them apart has to look at the colour.
  const uiSprite blue{"button", eng::Color(0.2f, 0.58f, 1.f, 1.f)};
  const uiSprite yellow{"button", eng::Color(1.f, 0.74f, 0.16f, 1.f)};
  // Two separate objects, so a test can tell by the pointer which material a button was given.
  const std::shared_ptr<eng::Material> blink = std::make_shared<eng::Material>("blink");
  const std::shared_ptr<eng::Material> plain = std::make_shared<eng::Material>("plain");

  buttonPanelUI* panel = nullptr;
  moneyPanelUI* lobbyMoney = nullptr;
  moneyPanelUI* raceMoney = nullptr;
  raceAvailablePageUI* racePageUI = nullptr;
  bikeAvailablePageUI* bikePageUI = nullptr;

 private:
  eng::GameObject& node(eng::GameObject& parent, const std::string& name, eng::Vec2 size, eng::Vec2 pos) {
    eng::GameObject& o = engine->createObject(name, &parent);
    o.addComponent<eng::RectTransform>(size);
    o.transform().setLocalPosition({pos.x, pos.y, 0.f});
    return o;
  }

  // The price label is optional: with a null price no label is made, as for the race button.
  // Otherwise the label hangs under the button and its address is written to the caller's field.
  eng::Button& button(eng::GameObject& parent, const std::string& name, float x, eng::Text** price = nullptr) {
    eng::GameObject& o = node(parent, name, {200.f, 200.f}, {x, 0.f});
    o.addComponent<eng::Image>();
    auto& b = o.addComponent<eng::Button>();
    if (price) *price = &node(o, "price", {180.f, 60.f}, {0.f, -60.f}).addComponent<eng::Text>();
    return b;
  }

  // The buttons are 200 wide and stand 220 apart, from -330 to 330, so a gap of 20 keeps a press
  // on one from reaching its neighbour.
  buttonPanelUI& buildButtonPanel(eng::GameObject& canvas) {
    eng::GameObject& root = node(canvas, "realButtonPanel", {1000.f, 300.f}, {0.f, -700.f});
    auto& p = root.addComponent<buttonPanelUI>();
    p.incomeButton = &button(root, "incomeButton", -330.f, &p.incomePriceText);
    p.incomeButtonImage = p.incomeButton->gameObject().getComponent<eng::Image>();
    p.spawnButton = &button(root, "spawnButton", -110.f, &p.spawnPriceText);
    p.spawnButtonImage = p.spawnButton->gameObject().getComponent<eng::Image>();
    p.deskButton = &button(root, "deskButton", 110.f, &p.deskText);
    p.deskButtonImage = p.deskButton->gameObject().getComponent<eng::Image>();
    p.raceButton = &button(root, "raceButton", 330.f);
    p.greyButtonSprite = grey;
    p.blueButtonSprite = blue;
    p.yellowButtonSprite = yellow;
    p.blinkUIMaterial = blink;
    p.defaultUIMaterial = plain;
    return p;
  }

  moneyPanelUI& buildMoneyPanel(eng::GameObject& canvas, const std::string& name, float y) {
    eng::GameObject& root = node(canvas, name, {500.f, 200.f}, {0.f, y});
    auto& m = root.addComponent<moneyPanelUI>();
    // The pill has to exist before the next line, which hangs the money label under it.
    m.moneyParent = &node(root, "pill", {400.f, 100.f}, {0.f, 0.f});
    m.moneyText = &node(*m.moneyParent, "moneyText", {300.f, 100.f}, {0.f, 0.f}).addComponent<eng::Text>();
    m.fillImage = &node(root, "fill", {300.f, 20.f}, {0.f, -80.f}).addComponent<eng::Image>();
    m.fillImage->fillMethod = eng::FillMethod::Horizontal;
    for (int i = 0; i < kPoolSize; ++i) {
      eng::GameObject& pop = node(root, "popUp" + std::to_string(i), {300.f, 80.f}, {60.f, -140.f});
      m.textPool.push_back(&pop.addComponent<eng::Text>());
      // Pop-ups start switched off, which marks them as free; one left on would be visible before
      // any money had changed.
      pop.setActive(false);
    }
    return m;
  }

  template <class P>
  P& page(eng::GameObject& canvas, const std::string& name) {
    // The page is stretched over its canvas and gets an animator of its own, to which myAnim must
    // point before the scene wakes.
    eng::GameObject& root = engine->createObject(name, &canvas);
    root.addComponent<eng::RectTransform>().stretch();
    auto& p = root.addComponent<P>();
    p.myAnim = &root.addComponent<eng::Animator>();
    return p;
  }
};

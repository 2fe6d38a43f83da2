// The welcome-back card: a ribbon with the greeting, the time away, the coins
// the lobby earned meanwhile, and two big buttons side by side: twice the
// amount for watching an ad, or the amount as it is.
#include "content/WelcomeBackPanel.h"

#include "content/GameUi.h"
#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "game/lobby/welcomeBackUI.h"

namespace content {

using namespace eng;

namespace {

// Builds the welcome-back card as a tree of UI objects and hands its changing pieces to a
// welcomeBackUI component. buildWelcomeBackPanel creates the root, the dimming layer and the card,
// then fillCard adds the captions, texts and buttons. The time away and both amounts start as
// empty texts, and the component receives pointers to them. Presses travel back to it through
// listeners on the two buttons. The finished card is left switched off.
constexpr Vec2 kCardSize{900.f, 980.f};
// The buttons are centred 205 to either side of the middle, 410 apart, so a width of 380 leaves a
// gap of 30 between them.
constexpr Vec2 kButtonSize{380.f, 200.f};

// "AD" in a white disc: the sign of a video ad.
void adSign(Engine& e, GameObject& parent, Vec2 pos) {
  GameObject& disc = decor(e, parent, "adSign", Vec2(84.f), {0.5f, 0.5f}, pos, palette::white, "circle").gameObject();
  label(e, disc, "ad", Vec2(84.f), {0.5f, 0.5f}, {0.f, 2.f}, "AD", 38.f, uiColor::desk);
}

Button& x2Button(Engine& e, GameObject& c, welcomeBackUI& p) {
  Button& b = chunkyButton(e, c, "welcomeX2Button", kButtonSize, {0.5f, 0.f}, {-205.f, 110.f}, uiColor::desk);
  GameObject& o = b.gameObject();
  adSign(e, o, {-120.f, 30.f});
  label(e, o, "x2", {160.f, 100.f}, {0.5f, 0.5f}, {10.f, 30.f}, "x2", 86.f);
  coinIcon(e, o, "x2Coin", 54.f, {-110.f, -48.f});
  // Left alignment keeps the number starting beside the coin however many digits it has.
  p.x2AmountText = &label(e, o, "x2Amount", {230.f, 70.f}, {0.5f, 0.5f}, {45.f, -48.f}, "", 56.f, palette::white,
                          TextAlign::Left);
  return b;
}

Button& collectButton(Engine& e, GameObject& c) {
  Button& b = chunkyButton(e, c, "welcomeCollectButton", kButtonSize, {0.5f, 0.f}, {205.f, 110.f}, uiColor::race);
  label(e, b.gameObject(), "caption", {340.f, 120.f}, {0.5f, 0.5f}, {0.f, 4.f}, "COLLECT", 72.f);
  return b;
}

void fillCard(Engine& e, GameObject& c, welcomeBackUI& p) {
  // At 960 wide on a 900 card, the ribbon sticks out 30 on each side.
  decor(e, c, "ribbon", {960.f, 170.f}, {0.5f, 1.f}, {0.f, -30.f}, uiColor::spawn, "button");
  shadowedLabel(e, c, "title", {800.f, 150.f}, {0.5f, 1.f}, {0.f, -30.f}, "WELCOME BACK!", 92.f, palette::white);
  label(e, c, "awayCaption", {800.f, 70.f}, {0.5f, 1.f}, {0.f, -250.f}, "YOU WERE AWAY", 50.f,
        Color(1.f, 1.f, 1.f, 0.75f));
  p.awayText = &label(e, c, "awayTime", {800.f, 120.f}, {0.5f, 1.f}, {0.f, -330.f}, "", 96.f);
  label(e, c, "earnedCaption", {800.f, 70.f}, {0.5f, 1.f}, {0.f, -480.f}, "YOUR RIDE EARNED", 50.f,
        Color(1.f, 1.f, 1.f, 0.75f));
  GameObject& amount = uiGroup(e, c, "amount", {700.f, 150.f}, {0.5f, 1.f}, {0.f, -590.f});
  coinIcon(e, amount, "amountCoin", 120.f, {-190.f, 0.f});
  p.amountText = &label(e, amount, "amountValue", {420.f, 150.f}, {0.5f, 0.5f}, {90.f, 4.f}, "", 120.f,
                        palette::gold, TextAlign::Left);
  // The listeners hold a Ref instead of a bare reference, so a press that arrives after the
  // component is destroyed finds null and does nothing.
  Ref<welcomeBackUI> panel(p);
  const auto bind = [panel](Button& b, void (welcomeBackUI::*press)()) {
    b.addListener([panel, press] {
      if (welcomeBackUI* target = panel.get()) (target->*press)();
    });
  };
  p.x2Button = &x2Button(e, c, p);
  p.collectButton = &collectButton(e, c);
  bind(*p.x2Button, &welcomeBackUI::PressX2);
  bind(*p.collectButton, &welcomeBackUI::PressCollect);
}

}  // namespace

welcomeBackUI& buildWelcomeBackPanel(Engine& e, const GameUi& ui) {
  GameObject& root = uiFill(e, *ui.canvas, "welcomeBackPanel");
  placeUnderTopFade(root, ui);
  auto& p = root.addComponent<welcomeBackUI>();
  p.panelRoot = &uiFill(e, root, "welcomeBackRoot");
  // Catches every press off the card, so nothing behind it is pressed.
  p.panelRoot->addComponent<Image>(uiColor::dim);
  p.cardObj = &card(e, *p.panelRoot, "welcomeBackCard", kCardSize, {0.5f, 0.5f}, {0.f, 40.f}, uiColor::card);
  fillCard(e, *p.cardObj, p);
  // Only this child is switched off. The component sits on the parent root, which stays active, so
  // hiding the card does not switch the component off too.
  p.panelRoot->setActive(false);
  return p;
}

}  // namespace content

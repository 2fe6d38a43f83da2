// The lobby's panels: purchase buttons, money counters, the merge panel and
// the two unlock pages.
#include "content/GameUi.h"
#include "content/Shapes.h"
#include "content/UiWidgets.h"

namespace content {

using namespace eng;

namespace {

constexpr Vec2 kButtonSize{236.f, 262.f};
constexpr float kButtonGap = 22.f;
constexpr float kButtonBottom = 64.f;
// Three places: income, a new part, and the race (the desk upgrade shares the
// race's place; no rule ever shows both).
constexpr float kRailWidth = kButtonSize.x * 3.f + kButtonGap * 2.f + 48.f;

struct PurchaseButton {
  Button* button;
  Image* image;
  Text* price;
};

constexpr float kPriceY = 68.f;
constexpr float kCoinSize = 46.f;

// Caption on top, icon in the middle, price just above the lip (left empty:
// the panel prices the purchase). A priced button shows a coin before the
// price, so the number reads as money at a glance.
PurchaseButton purchaseButton(Engine& e, GameObject& panel, const std::string& name, int slot, const Color& color,
                              const std::string& caption, bool priced) {
  float x = (static_cast<float>(slot) - 1.f) * (kButtonSize.x + kButtonGap);
  Button& b = chunkyButton(e, panel, name, kButtonSize, {0.5f, 0.f}, {x, kButtonBottom + kButtonSize.y * 0.5f}, color);
  GameObject& o = b.gameObject();
  label(e, o, "caption", {kButtonSize.x - 20.f, 56.f}, {0.5f, 1.f}, {0.f, -44.f}, caption, 40.f);
  const float priceShift = priced ? kCoinSize * 0.5f : 0.f;
  if (priced) coinIcon(e, o, "priceCoin", kCoinSize, {-70.f, kPriceY - kButtonSize.y * 0.5f});
  Text& price = label(e, o, "price", {kButtonSize.x - 20.f - priceShift * 2.f, 60.f}, {0.5f, 0.f},
                      {priceShift, kPriceY}, "", 46.f);
  return {&b, b.targetImage, &price};
}

}  // namespace

ButtonPanelLayout buildButtonPanel(Engine& e, GameObject& canvas) {
  ButtonPanelLayout l;
  l.root = &uiGroup(e, canvas, "buttonPanel", {1080.f, 420.f}, {0.5f, 0.f}, {0.f, 210.f});
  // The rail the buttons stand on keeps them one group over any scenery.
  l.rail = &decor(e, *l.root, "rail", {kRailWidth, 300.f}, {0.5f, 0.f}, {0.f, 190.f}, Color(0.06f, 0.09f, 0.2f, 0.35f),
                  "rounded")
                .gameObject();

  PurchaseButton income = purchaseButton(e, *l.root, "incomeButton", 0, uiColor::income, "INCOME", true);
  incomeIcon(e, income.button->gameObject(), 112.f, {0.f, 6.f});
  PurchaseButton spawn = purchaseButton(e, *l.root, "spawnButton", 1, uiColor::spawn, "NEW PART", true);
  partBoxIcon(e, spawn.button->gameObject(), 112.f, {0.f, 6.f});
  // Stands in the new-part button's place while the desk is full and can grow.
  PurchaseButton desk = purchaseButton(e, *l.root, "deskButton", 1, uiColor::desk, "EXPAND", true);
  deskIcon(e, desk.button->gameObject(), 112.f, {0.f, 6.f});
  PurchaseButton race = purchaseButton(e, *l.root, "raceButton", 2, uiColor::race, "RACE", false);
  flagIcon(e, race.button->gameObject(), 118.f, {0.f, 2.f});

  l.incomeButton = income.button;
  l.incomeButtonImage = income.image;
  l.incomePriceText = income.price;
  l.spawnButton = spawn.button;
  l.spawnButtonImage = spawn.image;
  l.spawnPriceText = spawn.price;
  l.deskButton = desk.button;
  l.deskButtonImage = desk.image;
  l.deskText = desk.price;
  l.raceButton = race.button;
  return l;
}

MoneyPanelLayout buildMoneyPanel(Engine& e, GameObject& canvas, const std::string& name, float top) {
  MoneyPanelLayout l;
  l.root = &uiGroup(e, canvas, name, {520.f, 200.f}, {0.5f, 1.f}, {0.f, -top});
  Image& pill = decor(e, *l.root, "moneyPill", {440.f, 112.f}, {0.5f, 1.f}, {0.f, -66.f}, palette::panel, "rounded");
  l.moneyParent = &pill.gameObject();
  coinIcon(e, *l.moneyParent, "moneyCoin", 88.f, {-160.f, 0.f});
  l.moneyText =
      &label(e, *l.moneyParent, "moneyText", {300.f, 100.f}, {0.5f, 0.5f}, {40.f, 0.f}, "", 64.f, palette::white);
  // The income timer under the pill; its fill is the time to the next payout.
  Image& track = decor(e, *l.root, "incomeTrack", {340.f, 22.f}, {0.5f, 1.f}, {0.f, -140.f},
                       Color(0.f, 0.f, 0.f, 0.35f), "rounded");
  l.fillImage =
      &decor(e, track.gameObject(), "incomeFill", {332.f, 14.f}, {0.5f, 0.5f}, Vec2(0.f), palette::gold, "rounded");
  l.fillImage->fillMethod = FillMethod::Horizontal;
  l.fillImage->setFillAmount(0.f);
  for (int i = 0; i < 3; ++i) {
    Text& pop = label(e, *l.root, "moneyPopUp" + std::to_string(i), {300.f, 80.f}, {0.5f, 1.f}, {60.f, -190.f}, "",
                      56.f, palette::gold);
    pop.gameObject().setActive(false);
    l.textPool.push_back(&pop);
  }
  return l;
}

MergePanelLayout buildMergePanel(Engine& e, GameObject& canvas) {
  MergePanelLayout l;
  // Between the buttons and the bike: the lower half of the screen is the garage.
  l.root = &uiGroup(e, canvas, "mergePanel", {1000.f, 540.f}, {0.5f, 0.f}, {0.f, 640.f});
  // The board itself comes with the desk level's template when the 2D garage
  // starts; with the 3D desk the UI manager still shows this panel after an
  // unlock page, and it must stay see-through.
  l.containerFolder = &uiGroup(e, *l.root, "containerFolder", {960.f, 500.f}, {0.5f, 0.5f}, Vec2(0.f));
  // Where a part dropped onto the bike flies to: the bike rides just above the board.
  l.heroPoint = &uiGroup(e, *l.root, "uiHeroPoint", {160.f, 160.f}, {0.5f, 1.f}, {0.f, 150.f});
  // The bike's answer to a part held over it, in a refused cell's colours,
  // with a tick or a cross on a badge so it reads without the colour too; the
  // badge sits at the top left, clear of the speed dial.
  const auto answer = [&](const char* name, const Color& tint, const Color& badge, const char* sign) {
    GameObject& o = decor(e, *l.heroPoint, name, {420.f, 300.f}, {0.5f, 0.5f}, {0.f, 40.f},
                          Color(tint.r, tint.g, tint.b, 0.45f), "rounded")
                        .gameObject();
    GameObject& b = decor(e, o, "badge", {110.f, 110.f}, {0.f, 1.f}, {20.f, -20.f}, badge, "circle").gameObject();
    label(e, b, "sign", {110.f, 110.f}, {0.5f, 0.5f}, {0.f, 4.f}, sign, 84.f, palette::white);
    o.setActive(false);
    return &o;
  };
  l.bikeAccept = answer("bikeAccept", palette::ok, palette::ok, "\u2713");
  l.bikeRefuse = answer("bikeRefuse", palette::danger, palette::danger, "\u00d7");
  // The trash stands off the board's top left corner, clear of the speed
  // dial on the right; its picture waits off screen to the left until the
  // board is nearly full, then slides in.
  l.trashObj = &uiGroup(e, *l.root, "uiTrash", {150.f, 150.f}, {0.f, 1.f}, {80.f, 95.f});
  Image& bin = decor(e, *l.trashObj, "trashImage", {150.f, 150.f}, {0.5f, 0.5f}, {-400.f, 0.f}, palette::white,
                     "rounded");
  decor(e, bin.gameObject(), "trashBody", {78.f, 80.f}, {0.5f, 0.5f}, {0.f, -16.f}, uiColor::ink, "rounded");
  for (int i = 0; i < 3; ++i)
    decor(e, bin.gameObject(), "trashRib" + std::to_string(i), {8.f, 56.f}, {0.5f, 0.5f},
          {(static_cast<float>(i) - 1.f) * 20.f, -16.f}, palette::hub);
  GameObject& lid = uiGroup(e, bin.gameObject(), "trashLid", {96.f, 30.f}, {0.5f, 0.5f}, {0.f, 36.f});
  decor(e, lid, "lidBar", {96.f, 16.f}, {0.5f, 0.5f}, Vec2(0.f), uiColor::ink, "rounded");
  decor(e, lid, "lidHandle", {34.f, 16.f}, {0.5f, 0.5f}, {0.f, 12.f}, uiColor::ink, "rounded");
  l.root->setActive(false);
  return l;
}

namespace {

// The shared frame of an unlock page: a dimmed screen, a card with a title,
// and the hint that a tap goes on.
GameObject& pageFrame(Engine& e, GameObject& canvas, const std::string& name, const std::string& title,
                      const Color& accent) {
  GameObject& page = uiFill(e, canvas, name);
  screenLayer(e, page, "pageDim", uiColor::dim);
  GameObject& c = card(e, page, "card", {900.f, 980.f}, {0.5f, 0.5f}, {0.f, 60.f}, uiColor::card);
  decor(e, c, "ribbon", {960.f, 170.f}, {0.5f, 1.f}, {0.f, -30.f}, accent, "button");
  shadowedLabel(e, c, "title", {900.f, 150.f}, {0.5f, 1.f}, {0.f, -30.f}, title, 96.f, palette::white);
  // Between the card and the button rail, so it never sits on the empty rail.
  label(e, page, "tapHint", {900.f, 80.f}, {0.5f, 0.f}, {0.f, 435.f}, "TAP TO CONTINUE", 48.f,
        Color(1.f, 1.f, 1.f, 0.85f));
  page.setActive(false);
  return page;
}

}  // namespace

PageLayout buildRaceAvailablePage(Engine& e, GameObject& canvas) {
  PageLayout l;
  l.root = &pageFrame(e, canvas, "raceAvailablePage", "RACE UNLOCKED!", uiColor::race);
  GameObject& face = *l.root->find("card");
  flagIcon(e, face, 360.f, {0.f, 20.f});
  label(e, face, "subtitle", {820.f, 160.f}, {0.5f, 0.f}, {0.f, 150.f}, "BEAT THE RIVALS\nAND WIN BIG", 58.f,
        palette::gold);
  return l;
}

PageLayout buildBikeAvailablePage(Engine& e, GameObject& canvas) {
  PageLayout l;
  l.root = &pageFrame(e, canvas, "bikeAvailablePage", "NEW BIKE!", uiColor::spawn);
  GameObject& face = *l.root->find("card");
  decor(e, face, "bikeSpot", {560.f, 560.f}, {0.5f, 0.5f}, {0.f, 30.f}, Color(0.26f, 0.36f, 0.66f, 1.f), "circle");
  // The new bike's picture; the page gives it the bike's own sprite.
  l.bikeImage = &decor(e, face, "bikeImage", {460.f, 360.f}, {0.5f, 0.5f}, {0.f, 30.f}, Color(1.f, 1.f, 1.f, 0.f));
  Image& mult = decor(e, face, "multBadge", {420.f, 130.f}, {0.5f, 0.f}, {0.f, 150.f}, palette::panel, "rounded");
  label(e, mult.gameObject(), "multCaption", {200.f, 100.f}, {0.f, 0.5f}, {110.f, 0.f}, "INCOME", 44.f, palette::white);
  l.multText =
      &label(e, mult.gameObject(), "multText", {180.f, 110.f}, {1.f, 0.5f}, {-100.f, 0.f}, "", 70.f, palette::gold);
  return l;
}

}  // namespace content

// The race result card: a top band with the finish caption and the place, a
// bottom band with the reward (there from the start) and the two reward
// buttons that pop in under it. The panel slides the bands in to
// rest 200 units above and below the screen's centre, so each band hangs from
// that line (pivot on the edge facing the centre).
#include "content/WinPanel.h"

#include <string>

#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/core/Lifetime.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/winPanelUI.h"

namespace content {

using namespace eng;

namespace {

constexpr float kBandWidth = 1000.f;
constexpr float kTopBandHeight = 470.f;
constexpr float kBottomBandHeight = 520.f;
// Well above the 96 px a thumb needs on a 1080-wide screen.
const Vec2 kButtonSize{440.f, 230.f};
const Color kBandRim(1.f, 1.f, 1.f, 0.18f);

// pivotY picks the edge that sits on the band's position: 0 the bottom edge, 1 the top one. At
// rest the top band therefore spans 200 to 670 and the bottom band -530 to -200, and a change of
// height grows a band away from the centre.
GameObject& band(Engine& e, GameObject& root, const char* name, float height, float pivotY) {
  GameObject& b = card(e, root, name, {kBandWidth, height}, {0.5f, 0.5f}, Vec2(0.f), uiColor::card);
  b.getComponent<RectTransform>()->pivot = {0.5f, pivotY};
  return b;
}

void topBand(Engine& e, GameObject& band, WinPanelLayout& l) {
  decor(e, band, "stripe", {kBandWidth - 80.f, 10.f}, {0.5f, 1.f}, {0.f, -30.f}, palette::gold, "rounded");
  // The flags are anchored to the middle of the band, the caption to its top. They line up only
  // because 470 / 2 - 115 = 120, so a new band height needs new flag positions.
  flagIcon(e, band, 96.f, {-330.f, 120.f});
  flagIcon(e, band, 96.f, {330.f, 120.f});
  l.finishTextObj =
      &shadowedLabel(e, band, "finishText", {640.f, 150.f}, {0.5f, 1.f}, {0.f, -115.f}, "FINISH!", 124.f, palette::gold)
           .gameObject();
  decor(e, band, "placePlate", {720.f, 200.f}, {0.5f, 0.f}, {0.f, 130.f}, Color(0.09f, 0.12f, 0.25f, 1.f), "rounded");
  l.placeText =
      &shadowedLabel(e, band, "placeText", {700.f, 190.f}, {0.5f, 0.f}, {0.f, 135.f}, "", 150.f, palette::white);
}

// The amount label starts empty and goes out through `amount`, which must not be null, so that the
// panel can write the sum later.
Button& rewardButton(Engine& e, GameObject& band, const std::string& name, float x, const Color& color,
                     const std::string& caption, Text** amount) {
  Button& b = chunkyButton(e, band, name, kButtonSize, {0.5f, 0.5f}, {x, 0.f}, color);
  GameObject& o = b.gameObject();
  label(e, o, "caption", {420.f, 70.f}, {0.5f, 1.f}, {0.f, -52.f}, caption, 58.f);
  coinIcon(e, o, "rewardCoin", 72.f, {-120.f, -30.f});
  *amount =
      &label(e, o, "amount", {280.f, 90.f}, {0.5f, 0.5f}, {45.f, -30.f}, "", 74.f, palette::white, TextAlign::Center);
  return b;
}

void bottomBand(Engine& e, GameObject& band, WinPanelLayout& l) {
  label(e, band, "rewardTitle", {900.f, 70.f}, {0.5f, 1.f}, {0.f, -50.f}, "YOUR REWARD", 56.f,
        Color(1.f, 1.f, 1.f, 0.75f));
  GameObject& amount = uiGroup(e, band, "rewardAmount", {600.f, 130.f}, {0.5f, 1.f}, {0.f, -155.f});
  coinIcon(e, amount, "rewardAmountCoin", 104.f, {-150.f, 0.f});
  l.rewardText = &shadowedLabel(e, amount, "rewardAmountText", {360.f, 130.f}, {0.5f, 0.5f}, {50.f, 0.f}, "", 116.f,
                                palette::gold);
  GameObject& row = uiGroup(e, band, "rewardRow", {kBandWidth, kButtonSize.y}, {0.5f, 0.f}, {0.f, 140.f});
  l.button = &rewardButton(e, row, "rewardButton", -236.f, uiColor::income, "COLLECT", &l.buttonMoneyText);
  l.buttonX2 = &rewardButton(e, row, "rewardX2Button", 236.f, uiColor::race, "COLLECT x2", &l.buttonX2MoneyText);
}

}  // namespace

WinPanelLayout buildWinPanel(Engine& e, GameObject& canvas) {
  WinPanelLayout l;
  l.root = &uiFill(e, canvas, "winPanel");
  // Built before the bands so that it lies behind them.
  screenLayer(e, *l.root, "winDim", uiColor::dim);
  // Off screen until the panel slides them in.
  l.upImage = &band(e, *l.root, "upImage", kTopBandHeight, 0.f);
  l.upImage->transform().setLocalPosition({0.f, winPanelUI::kBandStart, 0.f});
  // Marks the edge facing the centre, the same edge the pivot is on. The lower band has its rim at
  // the top.
  decor(e, *l.upImage, "rim", {kBandWidth, 8.f}, {0.5f, 0.f}, Vec2(0.f), kBandRim);
  topBand(e, *l.upImage, l);
  l.downImage = &band(e, *l.root, "downImage", kBottomBandHeight, 1.f);
  l.downImage->transform().setLocalPosition({0.f, -winPanelUI::kBandStart, 0.f});
  decor(e, *l.downImage, "rim", {kBandWidth, 8.f}, {0.5f, 1.f}, Vec2(0.f), kBandRim);
  bottomBand(e, *l.downImage, l);
  // Switched off once the whole tree is built, so dimmer and bands stay hidden until the root is
  // activated.
  l.root->setActive(false);
  return l;
}

winPanelUI& setUpWinPanel(const WinPanelLayout& l) {
  auto& p = l.root->addComponent<winPanelUI>();
  p.upImage = l.upImage;
  p.downImage = l.downImage;
  p.placeText = l.placeText;
  p.rewardText = l.rewardText;
  p.finishTextObj = l.finishTextObj;
  p.buttonObj = &l.button->gameObject();
  p.buttonMoneyText = l.buttonMoneyText;
  p.buttonX2Obj = &l.buttonX2->gameObject();
  p.buttonX2MoneyText = l.buttonX2MoneyText;
  Ref<winPanelUI> panel(p);
  l.button->addListener([panel] {
    if (panel) panel->PressNextButton();
  });
  l.buttonX2->addListener([panel] {
    if (panel) panel->PressNextX2Button();
  });
  return p;
}

}  // namespace content

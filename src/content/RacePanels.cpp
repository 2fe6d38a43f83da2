// The race's panels: speedometer, race title card, race line and results.
#include "content/GameUi.h"
#include "content/Shapes.h"
#include "content/UiWidgets.h"

namespace content {

using namespace eng;

SpeedPanelLayout buildSpeedPanel(Engine& e, GameObject& canvas) {
  SpeedPanelLayout l;
  l.root = &uiGroup(e, canvas, "speedPanel", {1080.f, 420.f}, {0.5f, 0.f}, {0.f, 230.f});
  GameObject& dial =
      decor(e, *l.root, "dial", {360.f, 360.f}, {0.5f, 0.5f}, {-120.f, 0.f}, palette::panel, "circle").gameObject();
  // Three zones around the dial, green to red; the speedometer narrows them.
  const Color zones[3] = {palette::ok, palette::gold, palette::danger};
  for (int i = 0; i < 3; ++i) {
    Image& z = decor(e, dial, "zone" + std::to_string(i), {340.f, 340.f}, {0.5f, 0.5f}, Vec2(0.f), zones[i], "ring");
    z.fillMethod = FillMethod::Radial360;
    z.setFillAmount(0.f);
    l.partFillImages.push_back(&z);
  }
  l.arrow = &decor(e, dial, "arrow", {16.f, 150.f}, {0.5f, 0.5f}, {0.f, 60.f}, palette::white, "rounded").gameObject();
  decor(e, dial, "hubCap", {44.f, 44.f}, {0.5f, 0.5f}, Vec2(0.f), palette::white, "circle");
  l.speedText = &label(e, dial, "speedText", {300.f, 110.f}, {0.5f, 0.5f}, {0.f, -70.f}, "", 88.f);
  label(e, dial, "speedUnit", {300.f, 60.f}, {0.5f, 0.5f}, {0.f, -135.f}, "KM/H", 38.f, Color(1.f, 1.f, 1.f, 0.8f));

  l.nitroParent = &uiGroup(e, *l.root, "nitroParent", {220.f, 360.f}, {0.5f, 0.5f}, {210.f, 0.f});
  Image& tube =
      decor(e, *l.nitroParent, "nitroTube", {110.f, 280.f}, {0.5f, 0.5f}, {0.f, 20.f}, palette::panel, "rounded");
  l.nitroFillImage =
      &decor(e, tube.gameObject(), "nitroFill", {86.f, 256.f}, {0.5f, 0.5f}, Vec2(0.f), palette::nitro, "rounded");
  l.nitroFillImage->fillMethod = FillMethod::Vertical;
  l.nitroFillImage->setFillAmount(0.f);
  l.nitroName =
      &label(e, *l.nitroParent, "nitroName", {220.f, 60.f}, {0.5f, 0.f}, {0.f, 20.f}, "NITRO", 42.f, palette::nitro)
           .gameObject();
  l.nitroText = &label(e, *l.nitroParent, "nitroText", {220.f, 60.f}, {0.5f, 0.f}, {0.f, 20.f}, "", 42.f);
  l.nitroText->gameObject().setActive(false);
  l.root->setActive(false);
  return l;
}

RaceTextLayout buildRaceTextPanel(Engine& e, GameObject& canvas) {
  RaceTextLayout l;
  l.root = &uiGroup(e, canvas, "raceTextPanel", {1080.f, 340.f}, {0.5f, 0.5f}, {0.f, 380.f});
  l.bkgImage =
      &decor(e, *l.root, "raceTextBkg", {1080.f, 300.f}, {0.5f, 0.5f}, Vec2(0.f), Color(0.06f, 0.08f, 0.2f, 0.7f));
  l.parentText = &uiGroup(e, *l.root, "raceTextParent", {1000.f, 300.f}, {0.5f, 0.5f}, Vec2(0.f));
  l.raceText =
      &label(e, *l.parentText, "raceTitle", {1000.f, 150.f}, {0.5f, 0.5f}, {0.f, 50.f}, "", 110.f, palette::gold);
  l.descriptionText = &label(e, *l.parentText, "raceDescription", {1000.f, 90.f}, {0.5f, 0.5f}, {0.f, -75.f}, "", 52.f);
  l.root->setActive(false);
  return l;
}

RaceLineLayout buildRaceLinePanel(Engine& e, GameObject& canvas) {
  RaceLineLayout l;
  l.root = &uiGroup(e, canvas, "raceLinePanel", {960.f, 120.f}, {0.5f, 1.f}, {0.f, -120.f});
  Image& bar = decor(e, *l.root, "raceLineBar", {860.f, 30.f}, {0.5f, 0.5f}, {-30.f, 0.f}, palette::panel, "rounded");
  l.fillImage =
      &decor(e, bar.gameObject(), "raceLineFill", {850.f, 20.f}, {0.5f, 0.5f}, Vec2(0.f), palette::ok, "rounded");
  l.fillImage->fillMethod = FillMethod::Horizontal;
  l.fillImage->setFillAmount(0.f);
  flagIcon(e, *l.root, 86.f, {440.f, 8.f});
  l.container = &uiGroup(e, *l.root, "raceLineMarkers", {860.f, 120.f}, {0.5f, 0.5f}, {-30.f, 0.f});
  l.leftLinePoint = Vec3(-430.f, 0.f, 0.f);
  l.rightLinePoint = Vec3(430.f, 0.f, 0.f);
  l.root->setActive(false);
  return l;
}

namespace {

Button& rewardButton(Engine& e, GameObject& panel, const std::string& name, Vec2 pos, const Color& color,
                     const std::string& caption, Text** amount) {
  Button& b = chunkyButton(e, panel, name, {400.f, 190.f}, {0.5f, 0.f}, pos, color);
  GameObject& o = b.gameObject();
  label(e, o, "caption", {380.f, 60.f}, {0.5f, 1.f}, {0.f, -40.f}, caption, 44.f);
  coinIcon(e, o, "rewardCoin", 64.f, {-110.f, -12.f});
  *amount = &label(e, o, "amount", {260.f, 80.f}, {0.5f, 0.5f}, {40.f, -12.f}, "", 64.f);
  // They appear one after the other once the result has been read.
  o.setActive(false);
  return b;
}

}  // namespace

WinPanelLayout buildWinPanel(Engine& e, GameObject& canvas) {
  WinPanelLayout l;
  l.root = &uiFill(e, canvas, "winPanel");
  screenLayer(e, *l.root, "winDim", uiColor::dim);
  l.upImage = &decor(e, *l.root, "upImage", {1080.f, 360.f}, {0.5f, 1.f}, {0.f, -180.f}, uiColor::card).gameObject();
  l.downImage = &decor(e, *l.root, "downImage", {1080.f, 520.f}, {0.5f, 0.f}, {0.f, 260.f}, uiColor::card).gameObject();
  l.finishTextObj = &shadowedLabel(e, *l.root, "finishText", {1000.f, 180.f}, {0.5f, 1.f}, {0.f, -190.f}, "FINISH!",
                                   150.f, palette::gold)
                         .gameObject();
  l.placeText = &label(e, *l.root, "placeText", {1000.f, 200.f}, {0.5f, 0.5f}, {0.f, 120.f}, "", 130.f);
  l.button =
      &rewardButton(e, *l.downImage, "rewardButton", {-220.f, 110.f}, uiColor::income, "COLLECT", &l.buttonMoneyText);
  l.buttonX2 = &rewardButton(e, *l.downImage, "rewardX2Button", {220.f, 110.f}, uiColor::spawn, "COLLECT ×2",
                             &l.buttonX2MoneyText);
  l.root->setActive(false);
  return l;
}

}  // namespace content

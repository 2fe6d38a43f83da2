#include "content/GameUi.h"

#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/ui/Canvas.h"

namespace content {

using namespace eng;

namespace {

Button& backButton(Engine& e, GameObject& canvas) {
  GameObject& o = uiImage(e, canvas, "raceBackButton", {130.f, 130.f}, {0.f, 1.f}, {100.f, -240.f},
                          Color(0.1f, 0.14f, 0.26f, 0.85f), "circle");
  auto& b = o.addComponent<Button>();
  b.targetImage = o.getComponent<Image>();
  label(e, o, "mark", {130.f, 130.f}, {0.5f, 0.5f}, {0.f, 4.f}, "×", 100.f);
  o.setActive(false);
  return b;
}

void timer(Engine& e, GameObject& canvas, GameUi& ui) {
  ui.timerPanel = &uiGroup(e, canvas, "timerPanel", {600.f, 400.f}, {0.5f, 0.5f}, {0.f, 200.f});
  ui.timerText =
      &label(e, *ui.timerPanel, "timerText", {600.f, 400.f}, {0.5f, 0.5f}, Vec2(0.f), "", 300.f, palette::gold);
  ui.timerPanel->setActive(false);
}

void debugPanel(Engine& e, GameObject& canvas, GameUi& ui) {
  ui.raceDebugPanel = &uiGroup(e, canvas, "raceDebugPanel", {700.f, 600.f}, {0.f, 1.f}, {370.f, -600.f});
  decor(e, *ui.raceDebugPanel, "debugBkg", {700.f, 600.f}, {0.5f, 0.5f}, Vec2(0.f), Color(0.f, 0.f, 0.f, 0.5f),
        "rounded");
  ui.raceDebugContainer = &uiGroup(e, *ui.raceDebugPanel, "debugContainer", {680.f, 580.f}, {0.5f, 0.5f}, Vec2(0.f));
  ui.raceDebugPanel->setActive(false);
}

void fps(Engine& e, GameObject& canvas, GameUi& ui) {
  ui.fpsText = &label(e, canvas, "fpsObj", {260.f, 60.f}, {0.f, 1.f}, {150.f, -50.f}, "", 36.f,
                      Color(1.f, 1.f, 1.f, 0.9f), TextAlign::Left);
  ui.fpsObj = &ui.fpsText->gameObject();
  ui.fpsObj->setActive(false);
}

}  // namespace

GameUi buildGameUi(Engine& e, GameObject& parent) {
  GameUi ui;
  ui.canvas = &e.createObject("ui", &parent);
  portraitCanvas(*ui.canvas);
  GameObject& c = *ui.canvas;

  // Under every panel, over the 3D view.
  ui.blackScreenButtom = &screenLayer(e, c, "blackScreenButtom", Color(0.f, 0.f, 0.f, 0.f));
  ui.mergePanel = buildMergePanel(e, c);
  ui.moneyLobby = buildMoneyPanel(e, c, "moneyPanel", 150.f);
  ui.raceLine = buildRaceLinePanel(e, c);
  ui.moneyRace = buildMoneyPanel(e, c, "raceMoneyPanel", 290.f);
  ui.moneyRace.root->setActive(false);
  ui.speed = buildSpeedPanel(e, c);
  ui.buttons = buildButtonPanel(e, c);
  ui.raceText = buildRaceTextPanel(e, c);
  timer(e, c, ui);
  // Hints point at buttons, so they draw over them.
  ui.tutorPanel = &uiFill(e, c, "tutorPanel");
  ui.raceBackButton = &backButton(e, c);
  debugPanel(e, c, ui);
  ui.winPanel = buildWinPanel(e, c);
  ui.raceAvailablePage = buildRaceAvailablePage(e, c);
  ui.bikeAvailablePage = buildBikeAvailablePage(e, c);
  fps(e, c, ui);
  // Over everything, opaque: the scene opens from black and the level fades it in.
  ui.blackScreenTop = &screenLayer(e, c, "blackScreenTop", Color(0.f, 0.f, 0.f, 1.f));
  return ui;
}

}  // namespace content

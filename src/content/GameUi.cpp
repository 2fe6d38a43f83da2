#include "content/GameUi.h"

#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/raceDebugEnemyPrefabUI.h"

namespace content {

using namespace eng;

namespace {

constexpr const char* kRaceDebugRow = "raceDebugRow";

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

// A racer's row on the debug panel: the name and run state on top, the
// figures under them, and at the right two lights in faint sockets, so an
// unlit light still shows where it would be and what it means.
constexpr float kDebugRowWidth = 680.f;
constexpr float kDebugRowHeight = 80.f;
const Color kNoNitroLight(1.f, 0.55f, 0.1f, 1.f);
const Color kInBreakLight(0.95f, 0.15f, 0.12f, 1.f);

GameObject& debugLight(Engine& e, GameObject& row, const std::string& name, float x, const Color& color,
                       const std::string& caption) {
  decor(e, row, name + "Socket", Vec2(26.f), {1.f, 1.f}, {x, -24.f}, Color(1.f, 1.f, 1.f, 0.18f), "circle");
  GameObject& light = decor(e, row, name, Vec2(22.f), {1.f, 1.f}, {x, -24.f}, color, "circle").gameObject();
  label(e, row, name + "Caption", {96.f, 30.f}, {1.f, 1.f}, {x + 66.f, -24.f}, caption, 22.f,
        Color(1.f, 1.f, 1.f, 0.75f), TextAlign::Left);
  return light;
}

GameObject& buildDebugRow(Engine& e) {
  GameObject& o = e.createObject(kRaceDebugRow);
  // Hung from the container's top edge: the panel stacks row k one row height below row k - 1.
  o.addComponent<RectTransform>(Vec2(kDebugRowWidth, kDebugRowHeight), Vec2(0.5f, 1.f), Vec2(0.5f, 1.f));
  auto& row = o.addComponent<raceDebugEnemyPrefabUI>();
  row.nameText = &label(e, o, "nameText", {240.f, 40.f}, {0.f, 1.f}, {132.f, -24.f}, "", 32.f, palette::white,
                        TextAlign::Left);
  row.stateText = &label(e, o, "stateText", {160.f, 40.f}, {0.f, 1.f}, {340.f, -24.f}, "", 26.f,
                         Color(0.6f, 0.85f, 1.f, 1.f), TextAlign::Left);
  row.noNitro = &debugLight(e, o, "noNitro", -250.f, kNoNitroLight, "NO NITRO");
  row.inBreak = &debugLight(e, o, "inBreak", -92.f, kInBreakLight, "BRAKE");
  row.paramsText = &label(e, o, "paramsText", {660.f, 36.f}, {0.f, 1.f}, {342.f, -60.f}, "", 26.f,
                          Color(0.88f, 0.92f, 1.f, 1.f), TextAlign::Left);
  decor(e, o, "rule", {kDebugRowWidth - 20.f, 2.f}, {0.5f, 0.f}, {0.f, 1.f}, Color(1.f, 1.f, 1.f, 0.12f));
  return o;
}

// Room for seven racers' rows, the hero's and six rivals'. The card is a
// plain see-through sheet: at this size the renderer's rounding would cut
// into the first and last rows, and the road should show through.
void debugPanel(Engine& e, GameObject& canvas, GameUi& ui) {
  const Vec2 rows(kDebugRowWidth, kDebugRowHeight * 7.f);
  const Vec2 sheet = rows + Vec2(10.f, 20.f);
  // Below the back button, left of the speedometer, well under the race line.
  ui.raceDebugPanel = &uiGroup(e, canvas, "raceDebugPanel", sheet, {0.f, 1.f}, {10.f + sheet.x * 0.5f, -600.f});
  decor(e, *ui.raceDebugPanel, "debugBkg", sheet, {0.5f, 0.5f}, Vec2(0.f), Color(0.f, 0.f, 0.f, 0.5f));
  ui.raceDebugContainer = &uiGroup(e, *ui.raceDebugPanel, "debugContainer", rows, {0.5f, 0.5f}, Vec2(0.f));
  e.templates().add(kRaceDebugRow, buildDebugRow);
  ui.raceDebugRow = *e.templates().find(kRaceDebugRow);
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
  ui.raceClock = buildRaceClockPanel(e, c);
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

void placeUnderTopFade(GameObject& root, const GameUi& ui) {
  GameObject& canvas = *ui.canvas;
  for (size_t i = 0; i < canvas.childCount(); ++i)
    if (&canvas.child(i) == &ui.blackScreenTop->gameObject()) return root.setSiblingIndex(static_cast<int>(i));
}

}  // namespace content

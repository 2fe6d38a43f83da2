// The race's panels: speedometer, race title card and race line (the results card is in WinPanel.cpp).
#include "content/GameUi.h"
#include "content/RacePanelSetup.h"
#include "content/Shapes.h"
#include "content/SpeedDial.h"
#include "content/UiWidgets.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/raceClockPanelUI.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/uiManager.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/uiManager.h"

namespace content {

using namespace eng;

namespace {

// The dial: a dark face, three zone rings sweeping over its top from the left,
// a scale of dots, the needle and the number in its lower half.
constexpr float kDialSize = 330.f;
constexpr float kZoneSize = 300.f;
constexpr float kInnerFace = 236.f;
constexpr float kTickRadius = 104.f;
constexpr int kTicks = 9;
const Color kDialFace(0.07f, 0.09f, 0.17f, 1.f);
const Color kNeedle(1.f, 0.42f, 0.14f, 1.f);

void dialZones(Engine& e, GameObject& dial, SpeedPanelLayout& l) {
  // Drawn widest first, so each narrower zone lies over the start of the wider one.
  const Color colors[3] = {palette::ok, palette::gold, palette::danger};
  Image* zones[3] = {};
  for (int i = 2; i >= 0; --i) {
    Image& z = decor(e, dial, "zone" + std::to_string(i), Vec2(kZoneSize), {0.5f, 0.5f}, Vec2(0.f), colors[i], "ring");
    z.fillMethod = FillMethod::Radial360;
    z.fillOrigin = 0.75f;
    z.setFillAmount(0.f);
    zones[i] = &z;
  }
  l.partFillImages.assign(zones, zones + 3);
  decor(e, dial, "innerFace", Vec2(kInnerFace), {0.5f, 0.5f}, Vec2(0.f), kDialFace, "circle");
  for (int i = 0; i < kTicks; ++i) {
    const float degrees = DialNeedle::kSweep * static_cast<float>(i) / static_cast<float>(kTicks - 1);
    const bool major = i % 2 == 0;
    decor(e, dial, "tick", Vec2(major ? 13.f : 8.f), {0.5f, 0.5f}, DialNeedle::Direction(degrees) * kTickRadius,
          Color(1.f, 1.f, 1.f, major ? 0.9f : 0.55f), "circle");
  }
}

void dialNeedle(Engine& e, GameObject& dial, SpeedPanelLayout& l) {
  l.arrow = &uiGroup(e, dial, "arrow", {20.f, 20.f}, {0.5f, 0.5f}, Vec2(0.f));
  auto& needle = l.arrow->addComponent<DialNeedle>();
  needle.arrow = l.arrow;
  needle.shiver = &uiGroup(e, *l.arrow, "shiver", {20.f, 20.f}, {0.5f, 0.5f}, Vec2(0.f));
  // Beads from the hub out, shrinking to a point; close enough to read as one tapered needle.
  constexpr int kBeads = 10;
  for (int i = 0; i < kBeads; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(kBeads - 1);
    const float size = 26.f - 16.f * k;
    Color c = i == kBeads - 1 ? palette::white : kNeedle;
    needle.beads.push_back(&decor(e, *l.arrow, "bead", Vec2(size), {0.5f, 0.5f}, Vec2(0.f), c, "circle").gameObject());
    needle.radii.push_back(8.f + 92.f * k);
  }
  decor(e, dial, "hubCap", {46.f, 46.f}, {0.5f, 0.5f}, Vec2(0.f), palette::white, "circle");
  decor(e, dial, "hubDot", {18.f, 18.f}, {0.5f, 0.5f}, Vec2(0.f), kNeedle, "circle");
}

void nitroBlock(Engine& e, GameObject& root, SpeedPanelLayout& l) {
  // The block rests on top of the dial; tucked 100 units down it hides behind
  // the dial's face, which is drawn after it.
  GameObject& slot = uiGroup(e, root, "nitroSlot", {240.f, 70.f}, {0.5f, 0.5f}, {0.f, 150.f});
  l.nitroParent = &uiGroup(e, slot, "nitroParent", {240.f, 70.f}, {0.5f, 0.5f}, Vec2(0.f));
  Image& tube = decor(e, *l.nitroParent, "nitroTube", {228.f, 62.f}, {0.5f, 0.5f}, Vec2(0.f), kDialFace, "rounded");
  l.nitroFillImage =
      &decor(e, tube.gameObject(), "nitroFill", {212.f, 46.f}, {0.5f, 0.5f}, Vec2(0.f), palette::nitro, "rounded");
  l.nitroFillImage->fillMethod = FillMethod::Horizontal;
  l.nitroFillImage->setFillAmount(0.f);
  l.nitroName =
      &label(e, *l.nitroParent, "nitroName", {220.f, 60.f}, {0.5f, 0.5f}, {0.f, 2.f}, "NITRO", 38.f).gameObject();
  l.nitroText = &label(e, *l.nitroParent, "nitroText", {220.f, 60.f}, {0.5f, 0.5f}, {0.f, 2.f}, "", 38.f);
  l.nitroText->gameObject().setActive(false);
}

}  // namespace

// The time trial's clock, on the left under the race line and clear of the
// dial on the right: the time ridden large, the time to beat under it, and
// the place the times give in a pill of its own.
RaceClockLayout buildRaceClockPanel(Engine& e, GameObject& canvas) {
  RaceClockLayout l;
  l.root = &uiGroup(e, canvas, "raceClockPanel", {440.f, 190.f}, {0.f, 1.f}, {260.f, -420.f});
  decor(e, *l.root, "raceClockBack", {440.f, 190.f}, {0.5f, 0.5f}, Vec2(0.f),
        Color(uiColor::ink.r, uiColor::ink.g, uiColor::ink.b, 0.72f), "rounded");
  l.timeText = &label(e, *l.root, "raceClockTime", {280.f, 90.f}, {0.5f, 0.5f}, {-70.f, 30.f}, "0:00.0", 70.f,
                      palette::white);
  l.beatText = &label(e, *l.root, "raceClockBeat", {280.f, 46.f}, {0.5f, 0.5f}, {-70.f, -46.f}, "", 30.f,
                      Color(1.f, 1.f, 1.f, 0.75f));
  GameObject& pill = decor(e, *l.root, "raceClockPlacePill", {130.f, 150.f}, {0.5f, 0.5f}, {140.f, 0.f},
                           Color(1.f, 1.f, 1.f, 0.12f), "rounded")
                         .gameObject();
  label(e, pill, "raceClockPlaceCaption", {130.f, 36.f}, {0.5f, 0.5f}, {0.f, 40.f}, "PLACE", 26.f,
        Color(1.f, 1.f, 1.f, 0.75f));
  l.placeText = &label(e, pill, "raceClockPlace", {130.f, 70.f}, {0.5f, 0.5f}, {0.f, -12.f}, "", 40.f, palette::white);
  l.root->setActive(false);
  return l;
}

SpeedPanelLayout buildSpeedPanel(Engine& e, GameObject& canvas) {
  SpeedPanelLayout l;
  // Beside the bike on the right, clear of the money counters above and the
  // garage and buttons below, in the lobby and the race alike.
  l.root = &uiGroup(e, canvas, "speedPanel", {360.f, 440.f}, {1.f, 1.f}, {-200.f, -690.f});
  nitroBlock(e, *l.root, l);
  GameObject& dial =
      decor(e, *l.root, "dial", Vec2(kDialSize), {0.5f, 0.5f}, {0.f, -40.f}, kDialFace, "circle").gameObject();
  decor(e, dial, "rim", Vec2(kDialSize), {0.5f, 0.5f}, Vec2(0.f), Color(1.f, 1.f, 1.f, 0.16f), "ring");
  dialZones(e, dial, l);
  dialNeedle(e, dial, l);
  l.speedText = &label(e, dial, "speedText", {240.f, 90.f}, {0.5f, 0.5f}, {0.f, -62.f}, "", 76.f);
  label(e, dial, "speedUnit", {240.f, 40.f}, {0.5f, 0.5f}, {0.f, -112.f}, "KM/H", 30.f, Color(1.f, 1.f, 1.f, 0.7f));
  l.root->setActive(false);
  return l;
}

RaceTextLayout buildRaceTextPanel(Engine& e, GameObject& canvas) {
  RaceTextLayout l;
  // A lower third, as race broadcasts set their titles: the ready orbit's
  // look back over the grid shows the rivals above the hero, clear of it.
  l.root = &uiGroup(e, canvas, "raceTextPanel", {1080.f, 340.f}, {0.5f, 0.5f}, {0.f, -540.f});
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

// A racer's badge on the line: a coloured disc in a dark rim with the place
// inside. The hero's also gets a white halo and a tag above the bar, so it
// reads as "me" by shape and not by colour alone.
constexpr float kMarkerSize = 64.f;
constexpr float kMarkerRim = 74.f;
constexpr float kHeroHalo = 92.f;

GameObject& buildRaceMarker(Engine& e) {
  GameObject& o = e.createObject("raceMarker");
  o.addComponent<RectTransform>(Vec2(kHeroHalo), Vec2(0.5f, 0.5f));
  auto& marker = o.addComponent<raceLinePrefabUI>();
  marker.heroMark = &uiGroup(e, o, "heroMark", Vec2(kHeroHalo), {0.5f, 0.5f}, Vec2(0.f));
  decor(e, *marker.heroMark, "halo", Vec2(kHeroHalo), {0.5f, 0.5f}, Vec2(0.f), palette::white, "circle");
  label(e, *marker.heroMark, "youTag", {120.f, 40.f}, {0.5f, 0.5f}, {0.f, 66.f}, "YOU", 30.f, palette::white);
  marker.heroMark->setActive(false);
  decor(e, o, "rim", Vec2(kMarkerRim), {0.5f, 0.5f}, Vec2(0.f), uiColor::ink, "circle");
  marker.myImage = &decor(e, o, "badge", Vec2(kMarkerSize), {0.5f, 0.5f}, Vec2(0.f), palette::white, "circle");
  marker.myText = &label(e, o, "place", Vec2(kMarkerSize), {0.5f, 0.5f}, {0.f, 2.f}, "", 40.f);
  return o;
}

}  // namespace

void setUpRacePanels(const GameUi& ui, uiManager& um) {
  raceLinePanelUI& line = *um.raceLinePanel;
  line.fillImage = ui.raceLine.fillImage;
  line.container = ui.raceLine.container;
  line.leftLinePoint = ui.raceLine.leftLinePoint;
  line.rightLinePoint = ui.raceLine.rightLinePoint;
  line.raceLinePrefab = Template("raceMarker", buildRaceMarker);

  raceClockPanelUI& clock = *um.raceClockPanel;
  clock.root = ui.raceClock.root;
  clock.timeText = ui.raceClock.timeText;
  clock.beatText = ui.raceClock.beatText;
  clock.placeText = ui.raceClock.placeText;

  timerPanelUI& timer = *um.timerPanel;
  timer.myText = ui.timerText;
  timer.myTransform = &ui.timerText->gameObject();
  // The panel stays up so its count-down can run; only the number comes and goes.
  ui.timerPanel->setActive(true);
  timer.myTransform->setActive(false);

  raceTextPanelUI& card = *um.raceTextPanel;
  card.bkgImage = ui.raceText.bkgImage;
  card.parentText = ui.raceText.parentText;
  card.raceText = ui.raceText.raceText;
  card.descriptionText = ui.raceText.descriptionText;
}

}  // namespace content

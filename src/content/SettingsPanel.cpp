// The settings card: a ribbon with the title and the close button, three
// switch rows, the privacy row and the version line. Every row is one big
// button (the whole row is the touch target, far above the 96 units a thumb
// needs on the 1080-wide reference), and each switch says ON or OFF in
// words beside its pill.
#include "content/SettingsPanel.h"

#include <cmath>

#include "content/GameUi.h"
#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/ui/RectTransform.h"
#include "game/core/gameVersion.h"
#include "game/ui/settingsPanelUI.h"

namespace content {

using namespace eng;

namespace {

constexpr Vec2 kCardSize{900.f, 1100.f};
constexpr Vec2 kRowSize{800.f, 150.f};
constexpr float kFirstRowY = -310.f;  // from the card's top edge
// A row is 150 tall, so this leaves a gap of 24 between neighbours.
constexpr float kRowStep = 174.f;
constexpr float kIconDisc = 104.f;
constexpr float kTrackHeight = 88.f;
// The whole pill is 2 * 46 + 88 = 180 wide.
constexpr float kKnobTravel = 46.f;  // each way from the pill's centre
constexpr float kGearSize = 132.f;
const Color kRowPlate(0.21f, 0.28f, 0.52f, 1.f);
const Color kRibbon = uiColor::income;

// --- Icons, white on a coloured disc, in a square of `s` ---

GameObject& iconDisc(Engine& e, GameObject& row, const Color& color) {
  // The caller gets the inner group, not the disc: a square of 104 * 0.62, about 64 units, which
  // keeps the white pieces inside the circle's edge.
  GameObject& disc =
      decor(e, row, "iconDisc", Vec2(kIconDisc), {0.f, 0.5f}, {90.f, 0.f}, color, "circle").gameObject();
  return uiGroup(e, disc, "icon", Vec2(kIconDisc * 0.62f), {0.5f, 0.5f}, Vec2(0.f));
}

// Adds one shape to an icon. Size and position are fractions of the icon's side, measured from its
// centre, so a drawing keeps its proportions at any scale: 0.5 in a 64 unit icon gives 32. The
// side is read from the RectTransform, so the icon must have one and be square.
void piece(Engine& e, GameObject& icon, Vec2 size, Vec2 at, const char* sprite = "rounded",
           const Color& color = palette::white) {
  const float s = icon.getComponent<RectTransform>()->sizeDelta.x;
  decor(e, icon, "piece", size * s, {0.5f, 0.5f}, at * s, color, sprite);
}

void speakerIcon(Engine& e, GameObject& icon) {
  piece(e, icon, {0.24f, 0.36f}, {-0.3f, 0.f}, "");
  piece(e, icon, {0.24f, 0.8f}, {-0.12f, 0.f});
  piece(e, icon, {0.09f, 0.36f}, {0.14f, 0.f});
  piece(e, icon, {0.09f, 0.66f}, {0.32f, 0.f});
}

void noteIcon(Engine& e, GameObject& icon) {
  piece(e, icon, Vec2(0.4f), {-0.14f, -0.28f}, "circle");
  piece(e, icon, {0.11f, 0.76f}, {0.02f, 0.08f}, "");
  piece(e, icon, {0.34f, 0.14f}, {0.16f, 0.4f});
}

// The screen is painted in the colour passed in, which has to match the disc behind for it to look
// cut out. The body ends 0.23 from the centre and the side bars begin at 0.36, so they stand apart
// like shaking marks.
void phoneIcon(Engine& e, GameObject& icon, const Color& screen) {
  piece(e, icon, {0.46f, 0.84f}, Vec2(0.f));
  piece(e, icon, {0.32f, 0.56f}, {0.f, 0.03f}, "", screen);
  for (float side : {-1.f, 1.f}) piece(e, icon, {0.08f, 0.4f}, {side * 0.4f, 0.f});
}

void lockIcon(Engine& e, GameObject& icon) {
  // The ring goes in first so that the body covers its lower part: the ring reaches down to -0.06
  // while the body's top is at 0.1, leaving an arch as the shackle.
  piece(e, icon, Vec2(0.52f), {0.f, 0.2f}, "ring");
  piece(e, icon, {0.7f, 0.52f}, {0.f, -0.16f});
  piece(e, icon, Vec2(0.16f), {0.f, -0.13f}, "circle", uiColor::ink);
}

// A gear: a hub with eight teeth around it and a hole through the middle.
void gearIcon(Engine& e, GameObject& parent, float s, const Color& hole) {
  GameObject& icon = uiGroup(e, parent, "gear", Vec2(s), {0.5f, 0.5f}, {0.f, 4.f});
  for (int i = 0; i < 8; ++i) {
    // Teeth stand 45 degrees apart. Their centres lie at 0.36 of the size and the hub's radius is
    // 0.35, so about half of each tooth shows outside it.
    const float a = static_cast<float>(i) * 3.14159265f / 4.f;
    decor(e, icon, "tooth", Vec2(s * 0.24f), {0.5f, 0.5f}, Vec2(std::cos(a), std::sin(a)) * (s * 0.36f),
          palette::white, "rounded");
  }
  decor(e, icon, "hub", Vec2(s * 0.7f), {0.5f, 0.5f}, Vec2(0.f), palette::white, "circle");
  // Not a real opening but a disc on top of the hub, so its colour must equal whatever the gear
  // lies on.
  decor(e, icon, "hole", Vec2(s * 0.28f), {0.5f, 0.5f}, Vec2(0.f), hole, "circle");
}

// --- Rows ---

Button& rowButton(Engine& e, GameObject& card, const std::string& name, int index, const std::string& caption) {
  // Rows stack downwards from index 0: index 2 lands at -310 - 2 * 174 = -658.
  const float y = kFirstRowY - kRowStep * static_cast<float>(index);
  GameObject& o = uiImage(e, card, name, kRowSize, {0.5f, 1.f}, {0.f, y}, kRowPlate, "rounded");
  auto& b = o.addComponent<Button>();
  b.targetImage = o.getComponent<Image>();
  label(e, o, "caption", {380.f, 90.f}, {0.f, 0.5f}, {356.f, 2.f}, caption, 50.f, palette::white, TextAlign::Left);
  return b;
}

// The pill at the row's right end: two round caps and a body tinted
// together, the knob sliding over them, ON/OFF to its left.
settingsToggleView toggleRow(Engine& e, GameObject& card, const std::string& name, int index,
                             const std::string& caption, const Color& accent) {
  // The row is built in its "on" look, with the accent colour and the knob at the right, and its
  // state text is blank. The returned view keeps pointers to the parts that change with the
  // switch.
  settingsToggleView v;
  v.button = &rowButton(e, card, name, index, caption);
  GameObject& row = v.button->gameObject();
  GameObject& pill = uiGroup(e, row, "switch", {kKnobTravel * 2.f + kTrackHeight, kTrackHeight}, {1.f, 0.5f},
                             {-130.f, 0.f});
  // The caps' centres lie exactly on the body's two ends, at -46 and 46, so the three shapes join
  // into one pill. All three go into the track list because they must change colour together.
  for (float side : {-1.f, 1.f})
    v.track.push_back(
        &decor(e, pill, "trackCap", Vec2(kTrackHeight), {0.5f, 0.5f}, {side * kKnobTravel, 0.f}, accent, "circle"));
  v.track.push_back(&decor(e, pill, "trackBody", {kKnobTravel * 2.f, kTrackHeight}, {0.5f, 0.5f}, Vec2(0.f), accent));
  // The knob is a group so that its shadow and face move as one when its x changes between the two
  // stops.
  v.knob = &uiGroup(e, pill, "knob", Vec2(kTrackHeight), {0.5f, 0.5f}, {kKnobTravel, 0.f});
  decor(e, *v.knob, "knobShadow", Vec2(72.f), {0.5f, 0.5f}, {0.f, -4.f}, Color(0.f, 0.f, 0.f, 0.25f), "circle");
  decor(e, *v.knob, "knobFace", Vec2(70.f), {0.5f, 0.5f}, Vec2(0.f), palette::white, "circle");
  v.knobOffX = -kKnobTravel;
  v.knobOnX = kKnobTravel;
  v.stateText = &label(e, row, "state", {120.f, 70.f}, {1.f, 0.5f}, {-272.f, 2.f}, "", 40.f,
                       Color(1.f, 1.f, 1.f, 0.85f));
  return v;
}

Button& closeButton(Engine& e, GameObject& card) {
  GameObject& o = uiImage(e, card, "settingsCloseButton", Vec2(124.f), {1.f, 1.f}, {-80.f, -30.f},
                          Color(0.1f, 0.14f, 0.26f, 0.9f), "circle");
  auto& b = o.addComponent<Button>();
  b.targetImage = o.getComponent<Image>();
  label(e, o, "mark", Vec2(124.f), {0.5f, 0.5f}, {0.f, 4.f}, "×", 96.f);
  return b;
}

GameObject& settingsCard(Engine& e, GameObject& panelRoot) {
  GameObject& c = card(e, panelRoot, "settingsCard", kCardSize, {0.5f, 0.5f}, {0.f, 40.f}, uiColor::card);
  // The ribbon is 60 wider than the card, so it sticks out by 30 on each side.
  decor(e, c, "ribbon", {960.f, 170.f}, {0.5f, 1.f}, {0.f, -30.f}, kRibbon, "button");
  shadowedLabel(e, c, "title", {700.f, 150.f}, {0.5f, 1.f}, {0.f, -30.f}, "SETTINGS", 96.f, palette::white);
  return c;
}

// Each row is stored in the panel before its icon and listener are added, because both take the
// button back out of it. The panel's onColor is read here, so a change to it afterwards does not
// recolour the pills by itself.
void fillCard(Engine& e, GameObject& c, settingsPanelUI& p) {
  p.sound = toggleRow(e, c, "soundToggle", 0, "SOUND", p.onColor);
  speakerIcon(e, iconDisc(e, p.sound.button->gameObject(), uiColor::income));
  p.music = toggleRow(e, c, "musicToggle", 1, "MUSIC", p.onColor);
  noteIcon(e, iconDisc(e, p.music.button->gameObject(), uiColor::desk));
  p.vibration = toggleRow(e, c, "vibrationToggle", 2, "VIBRATION", p.onColor);
  phoneIcon(e, iconDisc(e, p.vibration.button->gameObject(), uiColor::spawn), uiColor::spawn);
  Button& privacy = rowButton(e, c, "privacyButton", 3, "PRIVACY POLICY");
  lockIcon(e, iconDisc(e, privacy.gameObject(), uiColor::race));
  label(e, privacy.gameObject(), "arrow", {80.f, 100.f}, {1.f, 0.5f}, {-70.f, 4.f}, ">", 80.f);
  p.versionText = &label(e, c, "versionText", {800.f, 60.f}, {0.5f, 0.f}, {0.f, 80.f}, "", 38.f,
                         Color(1.f, 1.f, 1.f, 0.6f));
  Ref<settingsPanelUI> panel(p);
  // One helper serves all five buttons by taking the panel method to call. The listener holds a
  // Ref rather than a plain pointer and looks the panel up at each press, so a press does nothing
  // once the Ref gives null.
  const auto bind = [panel](Button& b, void (settingsPanelUI::*press)()) {
    b.addListener([panel, press] {
      if (settingsPanelUI* target = panel.get()) (target->*press)();
    });
  };
  bind(*p.sound.button, &settingsPanelUI::ToggleSound);
  bind(*p.music.button, &settingsPanelUI::ToggleMusic);
  bind(*p.vibration.button, &settingsPanelUI::ToggleVibration);
  bind(privacy, &settingsPanelUI::PressPrivacy);
  // Added last, so the close button lies over the ribbon where the two meet.
  bind(closeButton(e, c), &settingsPanelUI::Close);
}

Button& gearButton(Engine& e, GameObject& root) {
  // Level with the money counter, clear of it, in the corner a thumb reaches.
  const Color face(0.2f, 0.26f, 0.5f, 1.f);
  // The same face colour goes to the button and to the gear's hole, which makes the hole look
  // open.
  Button& b = chunkyButton(e, root, "settingsButton", Vec2(kGearSize), {1.f, 1.f}, {-100.f, -116.f}, face);
  gearIcon(e, b.gameObject(), kGearSize * 0.62f, face);
  return b;
}

}  // namespace

// Builds the gear button and the hidden card under one root that carries the panel component. The
// win panel and the two pages must already exist in `ui`, since their roots are copied into
// coveringPanels here.
settingsPanelUI& buildSettingsPanel(Engine& e, const GameUi& ui, const std::string& privacyPolicyUrl) {
  GameObject& root = uiFill(e, *ui.canvas, "settingsPanel");
  placeUnderTopFade(root, ui);
  auto& p = root.addComponent<settingsPanelUI>();
  p.version = kGameVersion;
  p.privacyPolicyUrl = privacyPolicyUrl;
  p.coveringPanels = {ui.winPanel.root, ui.raceAvailablePage.root, ui.bikeAvailablePage.root};

  Button& gear = gearButton(e, root);
  p.settingsButton = &gear.gameObject();
  Ref<settingsPanelUI> panel(p);
  gear.addListener([panel] {
    if (settingsPanelUI* target = panel.get()) target->Open();
  });

  // A separate child holds all that opens and closes. It is created after the gear, so the dimmed
  // sheet covers the gear too, and the card is added after the sheet so its own buttons still get
  // their presses.
  p.panelRoot = &uiFill(e, root, "settingsPanelRoot");
  // Catches every press off the card, so nothing behind it is pressed.
  p.panelRoot->addComponent<Image>(uiColor::dim);
  p.cardObj = &settingsCard(e, *p.panelRoot);
  fillCard(e, *p.cardObj, p);
  // Only this child is switched off. The root stays active, so the gear remains visible and can
  // open the card.
  p.panelRoot->setActive(false);
  return p;
}

}  // namespace content

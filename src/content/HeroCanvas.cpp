// The small world-space canvas over the hero's bike: the upgrade slots
// towards the next bike with its icon, the engine, nitro and weapon level
// labels, the money readout, and (on a canvas of its own, since the race
// hides the first) the health bar of a fight.
#include <vector>

#include "content/HeroBikeParts.h"
#include "content/Shapes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hero/heroView.h"

namespace content {

using namespace eng;

namespace {

const Vec2 kCanvasSize(480.f, 210.f);
constexpr float kCanvasScale = 0.0062f;
constexpr float kSlotSize = 22.f;
constexpr float kIconSize = 46.f;
const Color kSlotGrey(0.5f, 0.5f, 0.5f, 1.f);
const Color kEngine(1.f, 0.55f, 0.16f, 1.f);
const Color kWeapon(0.93f, 0.3f, 0.24f, 1.f);
const Color kHealth(0.32f, 0.85f, 0.35f, 1.f);

// Lays its children out in a centred row, so any number of slots fits.
class SlotRow : public Component {
 public:
  float spacing = 6.f;
  void lateUpdate() override {
    std::vector<std::pair<Transform*, float>> items;
    float total = 0.f;
    for (size_t i = 0; i < gameObject().childCount(); ++i) {
      GameObject& c = gameObject().child(i);
      auto* rt = c.getComponent<RectTransform>();
      if (!rt || !c.activeSelf()) continue;
      items.push_back({&c.transform(), rt->sizeDelta.x});
      total += rt->sizeDelta.x;
    }
    if (items.empty()) return;
    total += spacing * static_cast<float>(items.size() - 1);
    float x = -total * 0.5f;
    for (auto& [t, w] : items) {
      Vec3 p = t->localPosition();
      t->setLocalPosition({x + w * 0.5f, p.y, p.z});
      x += w + spacing;
    }
  }
};

// Children drawn on an image fade with it: the hero view fades only the
// image it holds.
class FollowAlpha : public Component {
 public:
  void start() override {
    for (Image* img : gameObject().getComponentsInChildren<Image>(true))
      if (img != own()) parts_.push_back({img, img->color().a});
  }
  void lateUpdate() override {
    Image* me = own();
    if (!me) return;
    for (auto& [img, alpha] : parts_)
      if (img) img->setAlpha(alpha * me->color().a);
  }

 private:
  Image* own() const { return gameObject().getComponent<Image>(); }
  std::vector<std::pair<Ref<Image>, float>> parts_;
};

// The labels over the bike only inform: a press on them is a tap on the road.
void letPressesThrough(GameObject& root) {
  for (Graphic* g : root.getComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
}

Template slotTemplate() {
  return Template("bikeUpgradeSlot", [](Engine& e) -> GameObject& {
    GameObject& slot = e.createObject("bikeUpgradeSlot");
    slot.addComponent<RectTransform>(Vec2(kSlotSize));
    slot.addComponent<Image>(kSlotGrey, "rounded").raycastTarget = false;
    return slot;
  });
}

// The next bike drawn small: a white disc, a body in the bike's colour, two wheels.
Template iconTemplate(const Color& nextBody) {
  return Template("bikeUpgradeIcon", [nextBody](Engine& e) -> GameObject& {
    GameObject& icon = e.createObject("bikeUpgradeIcon");
    icon.addComponent<RectTransform>(Vec2(kIconSize));
    icon.addComponent<Image>(palette::white, "circle");
    for (float x : {-10.f, 10.f})
      uiImage(e, icon, "wheel", {15.f, 15.f}, {0.5f, 0.5f}, {x, -7.f}, palette::tyre, "circle");
    uiImage(e, icon, "body", {26.f, 10.f}, {0.5f, 0.5f}, {1.f, 4.f}, nextBody, "rounded");
    uiImage(e, icon, "rider", {9.f, 9.f}, {0.5f, 0.5f}, {-2.f, 12.f}, palette::tyre, "circle");
    icon.addComponent<FollowAlpha>();
    letPressesThrough(icon);
    return icon;
  });
}

void engineIcon(Engine& e, GameObject& at) {
  uiImage(e, at, "gear", {40.f, 40.f}, {0.5f, 0.5f}, Vec2(0.f), kEngine, "ring");
  uiImage(e, at, "hubDot", {14.f, 14.f}, {0.5f, 0.5f}, Vec2(0.f), kEngine, "circle");
}

void nitroIcon(Engine& e, GameObject& at) {
  uiImage(e, at, "canister", {20.f, 36.f}, {0.5f, 0.5f}, {0.f, -2.f}, palette::nitro, "rounded");
  uiImage(e, at, "valve", {10.f, 8.f}, {0.5f, 0.5f}, {0.f, 19.f}, palette::white, "rounded");
}

void weaponIcon(Engine& e, GameObject& at) {
  uiImage(e, at, "bat", {12.f, 38.f}, {0.5f, 0.5f}, {0.f, 2.f}, kWeapon, "rounded");
  uiImage(e, at, "knob", {14.f, 8.f}, {0.5f, 0.5f}, {0.f, -17.f}, kWeapon * 0.7f + Color(0, 0, 0, 0.3f), "rounded");
}

// A pill with an icon and the level number; returns the pill, sets `label`.
GameObject& levelPill(Engine& e, GameObject& canvas, const std::string& name, float x,
                      void (*icon)(Engine&, GameObject&), Text*& label) {
  GameObject& pill = uiImage(e, canvas, name, {132.f, 58.f}, {0.5f, 0.5f}, {x, 0.f}, palette::panel, "rounded");
  GameObject& spot = uiImage(e, pill, "icon", {48.f, 48.f}, {0.f, 0.5f}, {30.f, 0.f}, Color(1.f, 1.f, 1.f, 0.12f),
                             "circle");
  icon(e, spot);
  label = uiText(e, pill, "level", {70.f, 56.f}, {1.f, 0.5f}, {-40.f, 2.f}, "1", 44.f).getComponent<Text>();
  return pill;
}

GameObject& worldCanvas(Engine& e, const BikeRig& rig, const std::string& name) {
  GameObject& obj = gnode(e, rig, *rig.root, name, {0.f, 2.4f, 0.1f});
  obj.transform().setLocalScale(Vec3(kCanvasScale));
  auto& canvas = obj.addComponent<Canvas>();
  canvas.mode = CanvasMode::WorldSpace;
  canvas.worldSize = kCanvasSize;
  return obj;
}

// The hero's health in a fight: a slim bar just above the road behind the
// rear tyre (the rig's root stands on the road), where the chase camera shows
// it under the bike, off the road ahead the player is watching.
void healthBar(Engine& e, const BikeRig& rig, heroView& hero) {
  GameObject& canvas = gnode(e, rig, *rig.root, "healthCanvas", {0.f, 0.12f, -1.55f});
  canvas.transform().setLocalScale(Vec3(kCanvasScale));
  auto& c = canvas.addComponent<Canvas>();
  c.mode = CanvasMode::WorldSpace;
  c.worldSize = {200.f, 40.f};
  GameObject& bar = uiImage(e, canvas, "healthObj", {130.f, 18.f}, {0.5f, 0.5f}, Vec2(0.f),
                            Color(0.08f, 0.08f, 0.1f, 0.8f), "rounded");
  GameObject& fill = uiImage(e, bar, "healthFill", {122.f, 11.f}, {0.5f, 0.5f}, Vec2(0.f), kHealth, "rounded");
  hero.healthFillImage = fill.getComponent<Image>();
  hero.healthFillImage->fillMethod = FillMethod::Horizontal;
  letPressesThrough(canvas);
  bar.setActive(false);
  hero.healthObj = &bar;
}

}  // namespace

void buildHeroCanvas(Engine& e, const BikeRig& rig, int styleIndex, heroView& hero) {
  GameObject& canvas = worldCanvas(e, rig, "heroCanvas");
  hero.canvasObj = &canvas;

  GameObject& slots = e.createObject("bikeUpgradeContainer", &canvas);
  slots.addComponent<RectTransform>(Vec2(kCanvasSize.x, kIconSize));
  slots.transform().setLocalPosition({0.f, 70.f, 0.f});
  slots.addComponent<SlotRow>();
  hero.bikeUpgradeContainer = &slots;
  hero.bikeUpgradePrefab = slotTemplate();
  hero.bikeUpgradeIconPrefab = iconTemplate(bikeStyle(styleIndex + 1).body);

  hero.engineUIObj = &levelPill(e, canvas, "engineUI", -150.f, engineIcon, hero.engineText);
  hero.nitroUIObj = &levelPill(e, canvas, "nitroUI", 0.f, nitroIcon, hero.nitroText);
  hero.weaponUIObj = &levelPill(e, canvas, "weaponUI", 150.f, weaponIcon, hero.weaponText);
  hero.moneySpeedText =
      uiText(e, canvas, "moneySpeed", {420.f, 50.f}, {0.5f, 0.5f}, {0.f, -62.f}, " $ 0/s", 42.f, palette::gold)
          .getComponent<Text>();
  letPressesThrough(canvas);
  healthBar(e, rig, hero);
}

}  // namespace content

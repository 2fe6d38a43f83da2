/*
 * Builds the merge parts out of primitive shapes and registers them as templates, a 3D model and a
 * flat icon for a given kind and level. registerDetailTemplates walks the five part tables through
 * registerKind, which stores a small builder under a name that is not empty and not yet taken.
 * When a template is instantiated, its builder calls buildDetailModel or buildDetailIcon, which
 * pick a drawing function by kind (modelOf, iconOf) and a tint by level (detailLevelColor). Tint
 * and badge number therefore both derive from the part's index in its table. Nothing here keeps
 * mutable state between calls.
 */
#include "content/DetailModels.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/detailView.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/gameplaySettingsSO.h"

namespace content {

using namespace eng;

namespace {

// Grey, then the colours of the rainbow, then gold: a higher part is visibly
// rarer. Past the ramp the last colour stays.
const std::array<Color, 10> kLevelRamp = {
    Color(0.64f, 0.68f, 0.74f, 1.f), Color(0.38f, 0.8f, 0.36f, 1.f),  Color(0.16f, 0.76f, 0.78f, 1.f),
    Color(0.26f, 0.5f, 0.98f, 1.f),  Color(0.58f, 0.36f, 0.94f, 1.f), Color(0.92f, 0.32f, 0.74f, 1.f),
    Color(0.94f, 0.26f, 0.26f, 1.f), Color(1.f, 0.55f, 0.14f, 1.f),   Color(1.f, 0.8f, 0.16f, 1.f),
    Color(1.f, 0.94f, 0.62f, 1.f)};

// Fixed colours for details that do not follow the level, so the tinted main body is what tells
// levels apart.
const Color kMetal(0.78f, 0.8f, 0.85f, 1.f);
const Color kDarkMetal(0.3f, 0.32f, 0.36f, 1.f);
const Color kGlass(0.12f, 0.16f, 0.24f, 1.f);
const Color kGrip(0.16f, 0.14f, 0.14f, 1.f);

// Every part fits a square of about this many desk units (a cell is 4).
constexpr float kPartSize = 3.f;

// Scales the brightness and leaves alpha alone. Nothing is clamped: 1.6 works for the dark tyre
// tread, but a bright colour with a factor above 1 would leave the 0 to 1 range.
Color shade(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// Position, size and rotation are in the parent's space, so a leaning parent such as the canister
// or the bat carries its pieces along. The returned object lets a caller adjust the material
// afterwards, as the nitro bolt does.
GameObject& piece(Engine& e, GameObject& root, const std::string& name, Primitive shape, const Color& color, Vec3 pos,
                  Vec3 scale, Vec3 euler = Vec3(0.f)) {
  GameObject& o = part(e, &root, name, shape, color, pos, scale, euler);
  // The desk hangs in front of the camera; shadows there would fall on nothing.
  o.getComponent<MeshRenderer>()->castShadows = false;
  return o;
}

// Cylinders stand along Y; a disc facing the camera lies along Z.
constexpr Vec3 kFacing{90.f, 0.f, 0.f};

// The viewer is on the negative z side, and the layers step towards it: rim at -0.12, spokes at
// -0.55, hub at -0.6. Moving one layer alone can bury the next.
void wheelModel(Engine& e, GameObject& root, const Color& tint) {
  piece(e, root, "tyre", Primitive::Cylinder, palette::tyre, Vec3(0.f), {2.9f, 0.9f, 2.9f}, kFacing);
  piece(e, root, "tread", Primitive::Cylinder, shade(palette::tyre, 1.6f), {0.f, 0.f, 0.05f}, {3.05f, 0.6f, 3.05f},
        kFacing);
  piece(e, root, "rim", Primitive::Cylinder, tint, {0.f, 0.f, -0.12f}, {2.f, 0.8f, 2.f}, kFacing);
  // A bar runs through the centre and so makes two spokes; three bars at 0, 60 and 120 degrees
  // give a six-armed star. Their length of 1.9 keeps them inside the 2.0 rim.
  for (int i = 0; i < 3; ++i)
    piece(e, root, "spoke", Primitive::Box, kMetal, {0.f, 0.f, -0.55f}, {0.26f, 1.9f, 0.12f},
          {0.f, 0.f, 60.f * static_cast<float>(i)});
  piece(e, root, "hub", Primitive::Cylinder, kMetal, {0.f, 0.f, -0.6f}, {0.7f, 0.2f, 0.7f}, kFacing);
}

void nitroModel(Engine& e, GameObject& root, const Color& tint) {
  // The lean sits on this extra object, so the pieces can be laid out along an upright Y axis. The
  // root stays unrotated, which keeps the level badge added to it later straight.
  GameObject& can = e.createObject("canister", &root);
  can.transform().setLocalEulerAngles({0.f, 0.f, -12.f});
  piece(e, can, "body", Primitive::Cylinder, tint, {0.f, -0.2f, 0.f}, {1.5f, 1.1f, 1.5f});
  piece(e, can, "shoulder", Primitive::Sphere, tint, {0.f, 0.85f, 0.f}, {1.5f, 0.8f, 1.5f});
  // Band and base are 1.56 wide against the body's 1.5, so they stand out from it instead of
  // sharing its surface, which would flicker.
  piece(e, can, "band", Primitive::Cylinder, palette::white, {0.f, -0.1f, 0.f}, {1.56f, 0.16f, 1.56f});
  piece(e, can, "base", Primitive::Cylinder, kDarkMetal, {0.f, -1.3f, 0.f}, {1.56f, 0.1f, 1.56f});
  piece(e, can, "valve", Primitive::Cylinder, kMetal, {0.f, 1.35f, 0.f}, {0.5f, 0.2f, 0.5f});
  piece(e, can, "handle", Primitive::Box, kDarkMetal, {0.f, 1.6f, 0.f}, {0.95f, 0.16f, 0.22f});
  GameObject& bolt = piece(e, can, "bolt", Primitive::Box, palette::nitro, {0.f, -0.45f, -0.76f},
                           {0.22f, 0.55f, 0.05f}, {0.f, 0.f, 25.f});
  bolt.getComponent<MeshRenderer>()->material->emission = 0.6f;
}

void engineModel(Engine& e, GameObject& root, const Color& tint) {
  // The block spans y -1.25 to 0.35 and the sump -1.5 to -1.2, an overlap of 0.05 that hides the
  // seam. The fins above sit at 0.5, 0.84 and 1.18 and narrow from 2.7 to 2.45 to 2.2.
  piece(e, root, "block", Primitive::Box, tint, {0.f, -0.45f, 0.f}, {2.5f, 1.6f, 1.5f});
  piece(e, root, "sump", Primitive::Box, kDarkMetal, {0.f, -1.35f, 0.f}, {2.1f, 0.3f, 1.3f});
  // Cooling fins in the block's own colour, darker, so the tint still reads.
  for (int i = 0; i < 3; ++i)
    piece(e, root, "fin", Primitive::Box, shade(tint, 0.62f), {0.f, 0.5f + 0.34f * static_cast<float>(i), 0.f},
          {2.7f - 0.25f * static_cast<float>(i), 0.16f, 1.6f});
  // The block's front face is at z -0.75; the cover and then its bolt step out from there so that
  // both stay visible.
  piece(e, root, "cover", Primitive::Cylinder, kMetal, {0.f, -0.45f, -0.8f}, {1.f, 0.12f, 1.f}, kFacing);
  piece(e, root, "bolt", Primitive::Cylinder, kDarkMetal, {0.f, -0.45f, -0.88f}, {0.35f, 0.08f, 0.35f}, kFacing);
  piece(e, root, "pipe", Primitive::Cylinder, kMetal, {1.45f, -0.8f, -0.2f}, {0.34f, 0.6f, 0.34f}, {0.f, 0.f, -70.f});
}

void helmetModel(Engine& e, GameObject& root, const Color& tint) {
  piece(e, root, "dome", Primitive::Sphere, tint, {0.f, 0.15f, 0.f}, {2.7f, 2.5f, 2.4f});
  piece(e, root, "rim", Primitive::Cylinder, shade(tint, 0.7f), {0.f, -0.95f, 0.f}, {2.5f, 0.22f, 2.2f});
  piece(e, root, "visor", Primitive::Box, kGlass, {0.f, 0.05f, -1.05f}, {1.9f, 0.7f, 0.3f});
  // The visor's front is at z -1.2 (-1.05 minus half of 0.3) and the shine is centred on that
  // plane, so half its thickness shows. Bringing only the visor forward would swallow it.
  piece(e, root, "visorShine", Primitive::Box, shade(palette::white, 0.9f), {-0.5f, 0.22f, -1.2f},
        {0.5f, 0.12f, 0.05f});
  piece(e, root, "chin", Primitive::Box, shade(tint, 0.8f), {0.f, -0.62f, -0.95f}, {1.5f, 0.36f, 0.4f});
}

void weaponModel(Engine& e, GameObject& root, const Color& tint) {
  GameObject& bat = e.createObject("bat", &root);
  // Leaning the bat as a whole lays its long axis along a diagonal of the square, while the
  // coordinates below stay on one straight line.
  bat.transform().setLocalEulerAngles({0.f, 0.f, -35.f});
  piece(e, bat, "barrel", Primitive::Capsule, tint, {0.f, 0.45f, 0.f}, {0.95f, 1.25f, 0.95f});
  piece(e, bat, "handle", Primitive::Cylinder, shade(tint, 0.75f), {0.f, -1.0f, 0.f}, {0.42f, 0.55f, 0.42f});
  piece(e, bat, "grip", Primitive::Cylinder, kGrip, {0.f, -1.25f, 0.f}, {0.46f, 0.3f, 0.46f});
  piece(e, bat, "knob", Primitive::Cylinder, kGrip, {0.f, -1.62f, 0.f}, {0.62f, 0.08f, 0.62f});
  piece(e, bat, "tape", Primitive::Cylinder, palette::white, {0.f, 1.2f, 0.f}, {0.98f, 0.12f, 0.98f});
}

// The level number on a round badge at the part's lower right, on a small
// world canvas in the part's own plane, in front of the model.
void levelBadge(Engine& e, GameObject& root, int level, const Color& tint) {
  GameObject& badge = e.createObject("levelBadge", &root);
  // The badge is 1.5 across, so from 1.05 it reaches 1.8: past the part itself but still within
  // the 2 units from a cell's centre to its edge. The depth of -1.3 clears the foremost model
  // piece, the visor shine, which ends near -1.23.
  badge.transform().setLocalPosition({1.05f, -1.05f, -1.3f});
  auto& canvas = badge.addComponent<Canvas>();
  canvas.mode = CanvasMode::WorldSpace;
  // The canvas is as large as the ring, so the sizes below are in desk units, not pixels. The
  // smaller disc leaves 0.13 of the ring showing as an outline.
  canvas.worldSize = Vec2(1.5f);
  decor(e, badge, "ring", {1.5f, 1.5f}, {0.5f, 0.5f}, Vec2(0.f), uiColor::ink, "circle");
  decor(e, badge, "disc", {1.24f, 1.24f}, {0.5f, 0.5f}, Vec2(0.f), shade(tint, 0.85f), "circle");
  // Levels count from 0 in code and from 1 on screen: level 0 reads 1.
  Text& number = label(e, badge, "level", {1.5f, 1.5f}, {0.5f, 0.5f}, {0.f, -0.04f}, std::to_string(level + 1), 0.95f);
  number.outlineColor = uiColor::ink;
}

using modelFn = void (*)(Engine&, GameObject&, const Color&);

// There is no default case, so compilers that warn about unhandled enum values can point here when
// a kind is added. A value outside the enum falls through to the wheel instead of yielding a null
// function.
modelFn modelOf(DetailType kind) {
  switch (kind) {
    case DetailType::wheel: return wheelModel;
    case DetailType::nitro: return nitroModel;
    case DetailType::engine: return engineModel;
    case DetailType::helmet: return helmetModel;
    case DetailType::weapon: return weaponModel;
  }
  return wheelModel;
}

// Flat icons: the same silhouettes from shapes the UI draws.
void wheelIcon(Engine& e, GameObject& root, const Color& tint) {
  // Offsets in the icon functions count from the middle of the 160-unit icon, with y upwards.
  // Larger shapes come first so that the smaller ones lie on top.
  decor(e, root, "tyre", {124.f, 124.f}, {0.5f, 0.5f}, Vec2(0.f), palette::tyre, "circle");
  decor(e, root, "rim", {84.f, 84.f}, {0.5f, 0.5f}, Vec2(0.f), tint, "circle");
  decor(e, root, "hub", {30.f, 30.f}, {0.5f, 0.5f}, Vec2(0.f), kMetal, "circle");
}

void nitroIcon(Engine& e, GameObject& root, const Color& tint) {
  // The body ends at y 42 (-10 plus half of 104), exactly where the valve begins, and the handle
  // overlaps the valve by 3. Resizing one means moving the others.
  decor(e, root, "body", {70.f, 104.f}, {0.5f, 0.5f}, {0.f, -10.f}, tint, "rounded");
  decor(e, root, "band", {70.f, 14.f}, {0.5f, 0.5f}, {0.f, -6.f}, palette::white);
  decor(e, root, "valve", {26.f, 20.f}, {0.5f, 0.5f}, {0.f, 52.f}, kMetal);
  decor(e, root, "handle", {56.f, 10.f}, {0.5f, 0.5f}, {0.f, 64.f}, kDarkMetal);
}

void engineIcon(Engine& e, GameObject& root, const Color& tint) {
  decor(e, root, "block", {110.f, 66.f}, {0.5f, 0.5f}, {0.f, -22.f}, tint, "rounded");
  for (int i = 0; i < 3; ++i)
    decor(e, root, "fin", {120.f - 14.f * static_cast<float>(i), 10.f}, {0.5f, 0.5f},
          {0.f, 22.f + 16.f * static_cast<float>(i)}, kMetal);
}

void helmetIcon(Engine& e, GameObject& root, const Color& tint) {
  decor(e, root, "dome", {118.f, 112.f}, {0.5f, 0.5f}, {0.f, 4.f}, tint, "circle");
  decor(e, root, "visor", {80.f, 30.f}, {0.5f, 0.5f}, {-8.f, 2.f}, kGlass, "rounded");
  decor(e, root, "rim", {110.f, 14.f}, {0.5f, 0.5f}, {0.f, -50.f}, shade(tint, 0.7f));
}

void weaponIcon(Engine& e, GameObject& root, const Color& tint) {
  // Upright, unlike the leaning 3D bat. The barrel ends at y -30 and the handle starts at -24, so
  // they overlap by 6 and join without a gap.
  decor(e, root, "barrel", {44.f, 96.f}, {0.5f, 0.5f}, {0.f, 18.f}, tint, "rounded");
  decor(e, root, "handle", {20.f, 44.f}, {0.5f, 0.5f}, {0.f, -46.f}, shade(tint, 0.75f));
  decor(e, root, "grip", {30.f, 10.f}, {0.5f, 0.5f}, {0.f, -70.f}, kGrip);
}

// Has to stay in step with modelOf, down to the wheel fallback; otherwise a part would look
// different on the desk and in the panel.
modelFn iconOf(DetailType kind) {
  switch (kind) {
    case DetailType::wheel: return wheelIcon;
    case DetailType::nitro: return nitroIcon;
    case DetailType::engine: return engineIcon;
    case DetailType::helmet: return helmetIcon;
    case DetailType::weapon: return weaponIcon;
  }
  return wheelIcon;
}

// The tables hold different struct types, so the name fields come in as pointers to members. Model
// and icon share the one Field type, so both must be members of the same type in the same struct.
template <class Levels, class Field>
void registerKind(Engine& e, const Levels& levels, DetailType kind, Field model, Field icon) {
  for (size_t i = 0; i < levels.size(); ++i) {
    // The position in the table is the level: entry 2 gets the third ramp colour and a badge
    // reading 3. Reordering a table changes the look of its parts. If two entries share a name,
    // the earlier one keeps it.
    const int level = static_cast<int>(i);
    const std::string& modelName = levels[i].*model;
    const std::string& iconName = levels[i].*icon;
    // The builder captures kind and level by value because it runs after this loop has ended; a
    // reference to the loop's variables would dangle.
    if (!modelName.empty() && !e.templates().has(modelName))
      e.templates().add(modelName, [kind, level](Engine& en) -> GameObject& { return buildDetailModel(en, kind, level); });
    if (!iconName.empty() && !e.templates().has(iconName))
      e.templates().add(iconName, [kind, level](Engine& en) -> GameObject& { return buildDetailIcon(en, kind, level); });
  }
}

}  // namespace

Color detailLevelColor(int level) {
  // Clamping happens on the signed value before the cast, since -1 cast to size_t would be a huge
  // index. Level -1 gives the first colour and level 12 the tenth.
  return kLevelRamp[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(kLevelRamp.size()) - 1))];
}

GameObject& buildDetailModel(Engine& e, DetailType kind, int level) {
  GameObject& root = e.createObject("detail-" + std::to_string(static_cast<int>(kind)) + "-" + std::to_string(level));
  const Color tint = detailLevelColor(level);
  modelOf(kind)(e, root, tint);
  levelBadge(e, root, level, tint);
  // The desk's detailLM mask is made from this same layer constant in buildDesk, so changing the
  // layer on one side alone would keep the mask from matching the parts.
  root.setLayer(mergeSystem::kDetailLayer);
  auto& view = root.addComponent<detailView>();
  view.myType = kind;
  // The touch box is 3.4 wide, a little more than the part, to be forgiving to fingers. With cell
  // centres 4 apart, boxes in neighbouring cells still leave a gap of 0.6 and cannot both claim
  // one point.
  view.touchCollider = &Collider::box(root, Vec3(kPartSize + 0.4f, kPartSize + 0.4f, 2.f));
  return root;
}

GameObject& buildDetailIcon(Engine& e, DetailType kind, int level) {
  GameObject& root = e.createObject("detailIcon-" + std::to_string(static_cast<int>(kind)) + "-" + std::to_string(level));
  root.addComponent<RectTransform>(Vec2(160.f, 160.f));
  const Color tint = detailLevelColor(level);
  decor(e, root, "tile", {160.f, 160.f}, {0.5f, 0.5f}, Vec2(0.f), shade(tint, 0.45f), "rounded");
  // The lighter face is 12 smaller than the tile and raised by 4, leaving 10 units of dark edge
  // below and 2 above, which reads as a raised key.
  decor(e, root, "tileFace", {148.f, 148.f}, {0.5f, 0.5f}, {0.f, 4.f}, shade(tint, 0.62f), "rounded");
  iconOf(kind)(e, root, tint);
  // The badge hangs on the lower right corner, anchor (1, 0), and is added after the kind's
  // drawing so that it covers the drawing where they meet.
  decor(e, root, "badgeRing", {58.f, 58.f}, {1.f, 0.f}, {-26.f, 26.f}, uiColor::ink, "circle");
  decor(e, root, "badge", {48.f, 48.f}, {1.f, 0.f}, {-26.f, 26.f}, tint, "circle");
  label(e, root, "level", {58.f, 58.f}, {1.f, 0.f}, {-26.f, 24.f}, std::to_string(level + 1), 36.f);
  return root;
}

// Covers the five kinds that modelOf and iconOf know. Must run before a desk or panel asks for a
// part by its template name; buildDesk calls it for the lobby.
void registerDetailTemplates(Engine& e, const gameplaySettingsSO& gs) {
  registerKind(e, gs.myWheelsLevels, DetailType::wheel, &wheelsLevelContainer::wheelPrefab,
               &wheelsLevelContainer::wheelUIPrefab);
  registerKind(e, gs.myNitroLevels, DetailType::nitro, &nitroLevelContainer::nitroPrefab,
               &nitroLevelContainer::nitroUIPrefab);
  registerKind(e, gs.myEngineLevels, DetailType::engine, &engineLevelContainer::enginePrefab,
               &engineLevelContainer::engineUIPrefab);
  registerKind(e, gs.myHelmetLevels, DetailType::helmet, &helmetLevelContainer::helmetPrefab,
               &helmetLevelContainer::helmetUIPrefab);
  registerKind(e, gs.myWeaponLevels, DetailType::weapon, &weaponLevelContainer::weaponDetailPrefab,
               &weaponLevelContainer::weaponUIPrefab);
}

}  // namespace content

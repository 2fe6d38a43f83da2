#include "content/DeskModel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/DetailModels.h"
#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "engine/core/Template.h"
#include "engine/fx/Camera.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/mergeCameraPrefab.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/gameplaySettingsSO.h"

namespace content {

using namespace eng;

namespace {

// The tray hangs this far in front of the lobby camera, in the band of the
// view between the buttons at the bottom and the bike in the middle; near
// enough that the camera's downward look keeps its lower edge above the road.
// It keeps its size on screen as the view widens with speed by coming nearer.
constexpr float kDeskDepth = 3.5f;
constexpr float kBandBottom = 0.21f;  // share of the view's height
constexpr float kBandTop = 0.44f;
constexpr float kBandWidth = 0.84f;  // share of the view's width
// Between cell centres at most, so a small desk is not a giant one.
constexpr float kMaxPitch = 0.13f * kDeskDepth;
// The lobby camera's opening angle and the portrait screen the tray is laid out for.
constexpr float kViewFov = 60.f;
constexpr float kViewAspect = 9.f / 16.f;
constexpr int kMergeFxPool = 3;

const Color kTray(0.15f, 0.19f, 0.34f, 1.f);
const Color kTile(0.27f, 0.34f, 0.56f, 1.f);
const Color kTileInset(0.21f, 0.27f, 0.46f, 1.f);
const Color kFrame(1.f, 0.68f, 0.2f, 1.f);
const Color kSpark(1.f, 0.86f, 0.36f, 1.f);
const Color kFlash(1.f, 1.f, 0.86f, 0.9f);

struct deskLayout {
  int columns = 1;
  int rows = 1;
  float pitch = 1.f;  // world units between cell centres
  Vec3 origin{0.f};   // cell (0, 0) in camera space
};

deskLayout layoutFor(Vec2 size) {
  deskLayout l;
  l.columns = std::max(1, static_cast<int>(size.x));
  l.rows = std::max(1, static_cast<int>(size.y));
  const float halfH = kDeskDepth * std::tan(kViewFov * 0.5f * 3.14159265f / 180.f);
  const float halfW = halfH * kViewAspect;
  // A third of a cell of frame around the cells.
  const float byWidth = 2.f * halfW * kBandWidth / (static_cast<float>(l.columns) + 0.35f);
  const float byHeight = 2.f * halfH * (kBandTop - kBandBottom) / (static_cast<float>(l.rows) + 0.35f);
  l.pitch = std::min({byWidth, byHeight, kMaxPitch});
  const float centreY = ((kBandBottom + kBandTop) - 1.f) * halfH;
  l.origin = Vec3(-0.5f * static_cast<float>(l.columns - 1) * l.pitch,
                  centreY - 0.5f * static_cast<float>(l.rows - 1) * l.pitch, kDeskDepth);
  return l;
}

GameObject& flat(Engine& e, GameObject& parent, const std::string& name, Primitive shape, const Color& color, Vec3 pos,
                 Vec3 scale, Vec3 euler = Vec3(0.f), bool unlit = false) {
  GameObject& o = part(e, &parent, name, shape, color, pos, scale, euler);
  auto* r = o.getComponent<MeshRenderer>();
  r->castShadows = false;
  r->material->unlit = unlit;
  return o;
}

// A square outline of four bars, `size` across, in the XY plane.
void squareFrame(Engine& e, GameObject& parent, const Color& color, float size, float bar, float z, bool unlit) {
  const float h = 0.5f * (size - bar);
  flat(e, parent, "top", Primitive::Box, color, {0.f, h, z}, {size, bar, 0.2f}, Vec3(0.f), unlit);
  flat(e, parent, "bottom", Primitive::Box, color, {0.f, -h, z}, {size, bar, 0.2f}, Vec3(0.f), unlit);
  flat(e, parent, "left", Primitive::Box, color, {-h, 0.f, z}, {bar, size, 0.2f}, Vec3(0.f), unlit);
  flat(e, parent, "right", Primitive::Box, color, {h, 0.f, z}, {bar, size, 0.2f}, Vec3(0.f), unlit);
}

// A round badge facing the camera with a white sign on it.
GameObject& signBadge(Engine& e, GameObject& parent, const std::string& name, const Color& color, Vec3 pos, float size) {
  GameObject& b = e.createObject(name, &parent);
  b.transform().setLocalPosition(pos);
  flat(e, b, "rim", Primitive::Cylinder, palette::white, Vec3(0.f, 0.f, 0.05f), {size * 1.15f, 0.1f, size * 1.15f},
       {90.f, 0.f, 0.f}, true);
  flat(e, b, "disc", Primitive::Cylinder, color, Vec3(0.f), {size, 0.12f, size}, {90.f, 0.f, 0.f}, true);
  return b;
}

void tickSign(Engine& e, GameObject& badge, float size) {
  const float t = size * 0.14f;
  flat(e, badge, "tickShort", Primitive::Box, palette::white, {-size * 0.16f, -size * 0.05f, -0.1f},
       {t, size * 0.32f, 0.05f}, {0.f, 0.f, 45.f}, true);
  flat(e, badge, "tickLong", Primitive::Box, palette::white, {size * 0.08f, size * 0.05f, -0.1f},
       {t, size * 0.6f, 0.05f}, {0.f, 0.f, -40.f}, true);
}

void crossSign(Engine& e, GameObject& badge, float size) {
  const float t = size * 0.14f;
  for (float angle : {45.f, -45.f})
    flat(e, badge, "cross", Primitive::Box, palette::white, {0.f, 0.f, -0.1f}, {t, size * 0.6f, 0.05f},
         {0.f, 0.f, angle}, true);
}

// An upward chevron, pointing at the bike.
void chevron(Engine& e, GameObject& parent, const Color& color, Vec3 pos, float size) {
  const float t = size * 0.2f;
  flat(e, parent, "chevronL", Primitive::Box, color, pos + Vec3(-size * 0.3f, 0.f, 0.f), {t, size * 0.75f, 0.1f},
       {0.f, 0.f, -50.f}, true);
  flat(e, parent, "chevronR", Primitive::Box, color, pos + Vec3(size * 0.3f, 0.f, 0.f), {t, size * 0.75f, 0.1f},
       {0.f, 0.f, 50.f}, true);
}

void tray(Engine& e, GameObject& container, const deskLayout& l) {
  const float w = static_cast<float>(l.columns) * kDeskCellStep, h = static_cast<float>(l.rows) * kDeskCellStep;
  const Vec3 centre(0.5f * (w - kDeskCellStep), 0.5f * (h - kDeskCellStep), 0.f);
  GameObject& tray = e.createObject("tray", &container);
  flat(e, tray, "plate", Primitive::Box, kTray, centre + Vec3(0.f, 0.f, 0.9f), {w + 1.2f, h + 1.2f, 0.6f});
  GameObject& frame = e.createObject("frame", &tray);
  frame.transform().setLocalPosition(centre);
  const float fw = w + 1.6f, fh = h + 1.6f;
  flat(e, frame, "top", Primitive::Box, kFrame, {0.f, 0.5f * fh, 0.6f}, {fw + 0.5f, 0.5f, 0.9f});
  flat(e, frame, "bottom", Primitive::Box, kFrame, {0.f, -0.5f * fh, 0.6f}, {fw + 0.5f, 0.5f, 0.9f});
  flat(e, frame, "left", Primitive::Box, kFrame, {-0.5f * fw, 0.f, 0.6f}, {0.5f, fh, 0.9f});
  flat(e, frame, "right", Primitive::Box, kFrame, {0.5f * fw, 0.f, 0.6f}, {0.5f, fh, 0.9f});
  for (int r = 0; r < l.rows; ++r)
    for (int c = 0; c < l.columns; ++c) {
      // The cell's name is what scripts aim at; its origin is the cell centre.
      GameObject& cell = e.createObject(mergeSystem::CellName(r, c), &tray);
      cell.transform().setLocalPosition({kDeskCellStep * static_cast<float>(c), kDeskCellStep * static_cast<float>(r), 0.f});
      flat(e, cell, "tile", Primitive::Box, kTile, {0.f, 0.f, 0.45f}, {3.7f, 3.7f, 0.3f});
      flat(e, cell, "inset", Primitive::Box, kTileInset, {0.f, 0.f, 0.28f}, {3.1f, 3.1f, 0.05f});
    }
}

void cellMarks(Engine& e, GameObject& container, mergeCameraPrefab& view) {
  GameObject& hl = e.createObject("cellHighlight", &container);
  view.cellHighlight = &hl;
  GameObject& accept = e.createObject("acceptMark", &hl);
  squareFrame(e, accept, palette::ok, 4.1f, 0.42f, 0.f, true);
  tickSign(e, signBadge(e, accept, "tick", palette::ok, {1.55f, 1.55f, -1.8f}, 1.5f), 1.5f);
  GameObject& refuse = e.createObject("refuseMark", &hl);
  squareFrame(e, refuse, palette::danger, 4.1f, 0.42f, 0.f, true);
  crossSign(e, signBadge(e, refuse, "cross", palette::danger, {1.55f, 1.55f, -1.8f}, 1.5f), 1.5f);
  view.acceptMark = &accept;
  view.refuseMark = &refuse;
  hl.setActive(false);
}

void dropZone(Engine& e, GameObject& container, mergeCameraPrefab& view, const deskLayout& l) {
  // Centred over the tray, a cell and a half above the top row: inside the
  // area where a release goes onto the bike, whatever the finger's offset.
  GameObject& zone = e.createObject("bikeDropZone", &container);
  zone.transform().setLocalPosition(
      {0.5f * kDeskCellStep * static_cast<float>(l.columns - 1), kDeskCellStep * (static_cast<float>(l.rows) + 0.5f), 0.f});
  view.dropZone = &zone;
  // Gold arrows while the dragged part would improve the bike; under the
  // finger a green frame with a tick around the part and arrows above it.
  GameObject& hint = e.createObject("dropHint", &zone);
  chevron(e, hint, palette::gold, {0.f, -0.6f, -0.5f}, 1.6f);
  chevron(e, hint, palette::gold, {0.f, 0.5f, -0.5f}, 1.6f);
  GameObject& accept = e.createObject("dropAccept", &zone);
  squareFrame(e, accept, palette::ok, 5.2f, 0.45f, -1.2f, true);
  chevron(e, accept, palette::ok, {0.f, 3.4f, -1.2f}, 1.6f);
  chevron(e, accept, palette::ok, {0.f, 4.5f, -1.2f}, 1.6f);
  tickSign(e, signBadge(e, accept, "fit", palette::ok, {2.1f, 2.1f, -1.9f}, 1.5f), 1.5f);
  // The refusal in the refused cell's look, where the finger is.
  GameObject& refuse = e.createObject("dropRefuse", &zone);
  squareFrame(e, refuse, palette::danger, 5.2f, 0.45f, -1.2f, true);
  crossSign(e, signBadge(e, refuse, "no", palette::danger, {2.1f, 2.1f, -1.9f}, 1.5f), 1.5f);
  hint.setActive(false);
  accept.setActive(false);
  refuse.setActive(false);
  view.dropHint = &hint;
  view.dropAccept = &accept;
  view.dropRefuse = &refuse;
}

// A bin over the top-left cell, in the band where parts go onto the bike:
// shown only when the desk has no move left (nothing then fits the bike).
void trashZone(Engine& e, GameObject& container, mergeCameraPrefab& view, const deskLayout& l) {
  GameObject& zone = e.createObject("deskTrash", &container);
  zone.transform().setLocalPosition({0.f, kDeskCellStep * (static_cast<float>(l.rows) + 0.5f), 0.f});
  GameObject& badge = signBadge(e, zone, "bin", palette::danger, {0.f, 0.f, -0.6f}, 3.2f);
  // The bin sign: a tapered body, its lid and the lid's grip, in white.
  flat(e, badge, "binBody", Primitive::Box, palette::white, {0.f, -0.25f, -0.1f}, {1.3f, 1.45f, 0.05f}, Vec3(0.f),
       true);
  flat(e, badge, "binLid", Primitive::Box, palette::white, {0.f, 0.7f, -0.1f}, {1.75f, 0.25f, 0.05f}, Vec3(0.f), true);
  flat(e, badge, "binGrip", Primitive::Box, palette::white, {0.f, 0.92f, -0.1f}, {0.6f, 0.22f, 0.05f}, Vec3(0.f), true);
  for (float x : {-0.35f, 0.f, 0.35f})
    flat(e, badge, "binRib", Primitive::Box, palette::danger, {x, -0.25f, -0.15f}, {0.14f, 1.05f, 0.05f}, Vec3(0.f),
         true);
  GameObject& hover = e.createObject("trashHover", &zone);
  squareFrame(e, hover, palette::danger, 4.6f, 0.45f, -1.2f, true);
  hover.setActive(false);
  zone.setActive(false);
  view.trashZone = &zone;
  view.trashHover = &hover;
}

GameObject& deskTemplate(Engine& e, const std::string& name, Vec2 size) {
  const deskLayout l = layoutFor(size);
  GameObject& root = e.createObject(name);
  auto& view = root.addComponent<mergeCameraPrefab>();
  // The lobby widens its view with speed; the desk keeps its place on screen.
  auto& keep = root.addComponent<KeepScreenSize>();
  keep.referenceFov = kViewFov;
  keep.depth = kDeskDepth;
  GameObject& container = e.createObject("cellContainer", &root);
  container.transform().setLocalPosition(l.origin);
  container.transform().setLocalScale(Vec3(l.pitch / kDeskCellStep));
  view.container = &container.transform();
  tray(e, container, l);
  cellMarks(e, container, view);
  dropZone(e, container, view, l);
  trashZone(e, container, view, l);
  return root;
}

// The flat desk of the UI merge panel: its cell points in rows from the
// bottom, each with a hidden highlight, on a 960-wide board.
GameObject& canvasTemplate(Engine& e, const std::string& name, Vec2 size) {
  const int columns = std::max(1, static_cast<int>(size.x)), rows = std::max(1, static_cast<int>(size.y));
  const float pitch = std::min(900.f / static_cast<float>(columns), 480.f / static_cast<float>(rows));
  GameObject& root = e.createObject(name);
  root.addComponent<RectTransform>(Vec2(960.f, 520.f));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int i = r * columns + c;
      const Vec2 pos((static_cast<float>(c) - 0.5f * static_cast<float>(columns - 1)) * pitch,
                     (static_cast<float>(r) - 0.5f * static_cast<float>(rows - 1)) * pitch);
      decor(e, root, "cellPoint-" + std::to_string(i), Vec2(pitch * 0.9f), {0.5f, 0.5f}, pos, kTile, "rounded");
      Image& select = decor(e, root, "select-" + std::to_string(i), Vec2(pitch * 0.96f), {0.5f, 0.5f}, pos,
                            palette::ok, "rounded");
      select.gameObject().setActive(false);
    }
  return root;
}

// Sparks and a flash sized for the desk (about two units across, a few
// units from the camera). The effect looks back at the camera, so its sparks
// burst towards the player instead of behind the tray.
void mergeFx(Engine& e, GameObject& parent, int i) {
  GameObject& fx = e.createObject("mergeFx" + std::to_string(i), &parent);
  fx.transform().setLocalEulerAngles({0.f, 180.f, 0.f});
  auto& sparks = fx.addComponent<ParticleSystem>();
  sparks.looping = false;
  sparks.duration = 0.5f;
  sparks.rateOverTime = 0.f;
  sparks.bursts = {{0.f, 24}};
  sparks.startLifetime = 0.45f;
  sparks.startSpeed = 1.3f;
  sparks.startSize = 0.06f;
  sparks.endSizeFactor = 0.3f;
  sparks.startColor = kSpark;
  sparks.coneAngle = 75.f;
  sparks.gravity = Vec3(0.f, -2.5f, 0.f);
  sparks.material = std::make_shared<Material>("mergeSpark", kSpark);
  sparks.material->emission = 1.f;
  GameObject& flashObj = e.createObject("flash", &fx);
  auto& flash = flashObj.addComponent<ParticleSystem>();
  flash.looping = false;
  flash.duration = 0.3f;
  flash.rateOverTime = 0.f;
  flash.bursts = {{0.f, 1}};
  flash.startLifetime = 0.28f;
  flash.startSpeed = 0.f;
  flash.startSize = 0.3f;
  flash.endSizeFactor = 2.4f;
  flash.startColor = kFlash;
  flash.material = std::make_shared<Material>("mergeFlash", kFlash);
  flash.material->emission = 1.f;
  fx.setActive(false);
}

}  // namespace

void registerDeskTemplates(Engine& e, const gameplaySettingsSO& gs) {
  if (!gs.mergeSettings) return;
  for (const mergeDeskContainer& desk : gs.mergeSettings->mergeDeskLevelSettings) {
    const Vec2 size = desk.size;
    if (!desk.cameraPrefab.empty() && !e.templates().has(desk.cameraPrefab))
      e.templates().add(desk.cameraPrefab,
                        [name = desk.cameraPrefab, size](Engine& en) -> GameObject& { return deskTemplate(en, name, size); });
    if (!desk.canvasPrefab.empty() && !e.templates().has(desk.canvasPrefab))
      e.templates().add(desk.canvasPrefab, [name = desk.canvasPrefab, size](Engine& en) -> GameObject& {
        return canvasTemplate(en, name, size);
      });
  }
}

mergeSystem& buildDesk(Engine& e, GameObject& lobbyRoot, const gameplaySettingsSO& gs) {
  registerDeskTemplates(e, gs);
  registerDetailTemplates(e, gs);
  GameObject& obj = e.createObject("mergeDesk", &lobbyRoot);
  auto& desk = obj.addComponent<mergeSystem>();
  desk.cellStep = kDeskCellStep;
  desk.detailLM = layerBit(mergeSystem::kDetailLayer);
  for (int i = 0; i < kMergeFxPool; ++i) {
    mergeFx(e, obj, i);
    desk.mergeFxObj.push_back(&obj.child(static_cast<size_t>(i)));
  }
  return desk;
}

}  // namespace content

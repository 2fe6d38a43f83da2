#include "content/MergePanelContent.h"

#include <algorithm>
#include <string>

#include "content/DetailModels.h"
#include "content/Shapes.h"
#include "content/TutorHand.h"
#include "content/UiWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/mergeDetailUI.h"
#include "game/merge/mergePanelUI.h"
#include "game/progress/gameplaySettingsSO.h"

namespace content {

using namespace eng;

namespace {

// The part pictures are drawn 160 units square.
constexpr float kIconSize = 160.f;
constexpr Vec2 kBoardRoom{920.f, 470.f};
constexpr int kFxPool = 3;
const Color kBoard{0.16f, 0.22f, 0.4f, 1.f};
const Color kBoardRim{0.07f, 0.1f, 0.2f, 1.f};
const Color kCellShadow{0.05f, 0.07f, 0.15f, 0.55f};

// A board of whole cells: rounded tiles in rows from the bottom, cell i at
// row i / columns, column i % columns, centred in the container.
GameObject& boardTemplate(Engine& e, const std::string& name, Vec2 size) {
  const int columns = std::max(1, static_cast<int>(size.x)), rows = std::max(1, static_cast<int>(size.y));
  const float pitch = std::min(kBoardRoom.x / static_cast<float>(columns), kBoardRoom.y / static_cast<float>(rows));
  const float cell = pitch * 0.9f;
  GameObject& root = e.createObject(name);
  root.addComponent<RectTransform>(Vec2(960.f, 500.f));
  auto& board = root.addComponent<mergeUIPrefab>();
  board.detailScale = cell * 0.84f / kIconSize;
  const Vec2 span(pitch * static_cast<float>(columns) + 28.f, pitch * static_cast<float>(rows) + 28.f);
  card(e, root, "boardRim", span + Vec2(14.f), {0.5f, 0.5f}, {0.f, -6.f}, kBoardRim, 44.f);
  card(e, root, "board", span, {0.5f, 0.5f}, Vec2(0.f), kBoard, 40.f);
  for (int i = 0; i < columns * rows; ++i) {
    const Vec2 pos((static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * pitch,
                   (static_cast<float>(i / columns) - 0.5f * static_cast<float>(rows - 1)) * pitch);
    decor(e, root, "cellShadow" + std::to_string(i), Vec2(cell), {0.5f, 0.5f}, pos + Vec2(0.f, -7.f), kCellShadow,
          "rounded");
    board.myCellPoints.push_back(
        &decor(e, root, mergePanelUI::CellName(i), Vec2(cell), {0.5f, 0.5f}, pos, palette::white, "rounded")
             .gameObject());
    Image& ring = decor(e, root, "select" + std::to_string(i), Vec2(cell + 14.f), {0.5f, 0.5f}, pos, palette::ok,
                        "ring");
    ring.gameObject().setActive(false);
    board.selectObjs.push_back(&ring.gameObject());
  }
  return root;
}

// The part's flat icon, made to answer the finger: a see-through picture on
// its root catches the press for the whole tile. A held part shows by its
// size and float, so the picture has no outline.
GameObject& detailPicture(Engine& e, DetailType kind, int level) {
  GameObject& root = buildDetailIcon(e, kind, level);
  auto& catcher = root.addComponent<Image>(Color(1.f, 1.f, 1.f, 0.f));
  catcher.raycastTarget = true;
  auto& view = root.addComponent<mergeDetailUI>();
  view.myType = kind;
  return root;
}

template <class Levels, class Field>
void registerPictures(Engine& e, const Levels& levels, DetailType kind, Field icon) {
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& name = levels[i].*icon;
    if (name.empty()) continue;
    const int level = static_cast<int>(i);
    e.templates().add(name, [kind, level](Engine& en) -> GameObject& { return detailPicture(en, kind, level); });
  }
}

// A flash that bursts from a merged cell: a gold disc inside a white ring.
GameObject& mergeFlash(Engine& e, GameObject& parent, int i) {
  GameObject& fx = uiGroup(e, parent, "uiMergeFx" + std::to_string(i), Vec2(220.f), {0.5f, 0.5f}, Vec2(0.f));
  decor(e, fx, "glow", Vec2(200.f), {0.5f, 0.5f}, Vec2(0.f), Color(1.f, 0.86f, 0.3f, 1.f), "circle");
  decor(e, fx, "ring", Vec2(240.f), {0.5f, 0.5f}, Vec2(0.f), palette::white, "ring");
  fx.setActive(false);
  return fx;
}

}  // namespace

void registerMergePanelTemplates(Engine& e, const gameplaySettingsSO& gs) {
  if (gs.mergeSettings)
    for (const mergeDeskContainer& desk : gs.mergeSettings->mergeDeskLevelSettings)
      if (!desk.canvasPrefab.empty())
        e.templates().add(desk.canvasPrefab, [name = desk.canvasPrefab, size = desk.size](Engine& en) -> GameObject& {
          return boardTemplate(en, name, size);
        });
  registerPictures(e, gs.myWheelsLevels, DetailType::wheel, &wheelsLevelContainer::wheelUIPrefab);
  registerPictures(e, gs.myNitroLevels, DetailType::nitro, &nitroLevelContainer::nitroUIPrefab);
  registerPictures(e, gs.myEngineLevels, DetailType::engine, &engineLevelContainer::engineUIPrefab);
  registerPictures(e, gs.myHelmetLevels, DetailType::helmet, &helmetLevelContainer::helmetUIPrefab);
  registerPictures(e, gs.myWeaponLevels, DetailType::weapon, &weaponLevelContainer::weaponUIPrefab);
}

void setUpMergePanel(Engine& e, const MergePanelLayout& l, mergePanelUI& panel, const gameplaySettingsSO& gs) {
  registerMergePanelTemplates(e, gs);
  panel.containerFolder = l.containerFolder;
  panel.heroPoint = l.heroPoint;
  panel.bikeAccept = l.bikeAccept;
  panel.bikeRefuse = l.bikeRefuse;
  panel.trashObj = l.trashObj;
  // The trash is at the left edge: it hides off that edge.
  panel.trashHiddenPosition = Vec3(-400.f, 0.f, 0.f);
  if (GameObject* image = l.trashObj ? l.trashObj->find("trashImage") : nullptr) {
    panel.trashImage = image->getComponent<Image>();
    panel.trashLid = image->find("trashLid");
  }
  panel.defaultTrash = {"rounded", panel.defaultCellColor};
  panel.activeTrash = {"rounded", panel.selectCellColor};
  for (int i = 0; i < kFxPool; ++i) panel.mergeFxObj.push_back(&mergeFlash(e, *l.root, i));
  const TutorHand hand = buildTutorHand(e, *l.root, "uiTutorHand", 150.f);
  hand.root->addComponent<FadeWith>().master = hand.master;
  hand.root->getComponent<FadeWith>()->followAll(*hand.root);
  hand.root->setActive(false);
  panel.tutorHand = hand.root;
  panel.tutorHandImage = hand.master;
  // Fades in at the part, holds along the way, fades out at the goal.
  panel.alphaCurve = Curve({{0.f, 0.f, 0.f, 0.f}, {0.15f, 1.f, 0.f, 0.f}, {0.8f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
}

}  // namespace content

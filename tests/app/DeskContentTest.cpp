/*
 * Checks the merge desk that is built from the real gameplay settings, at two depths. The
 * DeskContent tests build the desk alone under a bare lobby object and examine the result: the
 * model and icon of each part, the cell grid as a portrait camera sees it, and the desk
 * component's own fields. The GarageScenario test boots a whole game scene from a save written
 * beforehand and plays merge, fit and spawn scripts on it. Each script starts from the state the
 * last one left. The save file and the desk's own description of its cells have to agree along the
 * way, and again after the scene is reloaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "GameScenario.h"
#include "app/ScenarioRunner.h"
#include "content/Content.h"
#include "content/DeskModel.h"
#include "content/DetailModels.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/fx/Camera.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/merge/detailView.h"
#include "game/merge/mergeCameraPrefab.h"
#include "game/merge/mergeSystem.h"
#include "game/core/loader.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/settingsLoader.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/servicesSettingsSO.h"

using namespace eng;

namespace {

// One table row in a common shape, since the five part tables have different row types. The level
// is the row's index, so what the player reads is level + 1.
struct namedPart {
  std::string model, icon;
  DetailType kind;
  int level;
};

// Every part the real part tables name, with its kind and 0-based level.
std::vector<namedPart> partsOf(const gameplaySettingsSO& gs) {
  std::vector<namedPart> out;
  // The model and icon arguments are pointers to members, which lets one loop read five unrelated
  // row structs. The level comes from the position in the table, not from a field of the row.
  auto add = [&](const auto& levels, DetailType kind, auto model, auto icon) {
    for (size_t i = 0; i < levels.size(); ++i)
      out.push_back({levels[i].*model, levels[i].*icon, kind, static_cast<int>(i)});
  };
  add(gs.myWheelsLevels, DetailType::wheel, &wheelsLevelContainer::wheelPrefab, &wheelsLevelContainer::wheelUIPrefab);
  add(gs.myNitroLevels, DetailType::nitro, &nitroLevelContainer::nitroPrefab, &nitroLevelContainer::nitroUIPrefab);
  add(gs.myEngineLevels, DetailType::engine, &engineLevelContainer::enginePrefab,
      &engineLevelContainer::engineUIPrefab);
  add(gs.myHelmetLevels, DetailType::helmet, &helmetLevelContainer::helmetPrefab,
      &helmetLevelContainer::helmetUIPrefab);
  add(gs.myWeaponLevels, DetailType::weapon, &weaponLevelContainer::weaponDetailPrefab,
      &weaponLevelContainer::weaponUIPrefab);
  return out;
}

// Empty labels are skipped, and "" comes back when no label carries text. Callers compare the
// result with a number, so a missing badge fails there.
std::string textIn(const GameObject& o) {
  for (Text* t : o.getComponentsInChildren<Text>(true))
    if (!t->text.empty()) return t->text;
  return "";
}

}  // namespace

class DeskContent : public EngineTest {
 protected:
  // Building the desk also registers the templates of parts, desks and canvases, which is why the
  // tests can instantiate them by the names in the settings. The settings are asserted first
  // because buildDesk gets them dereferenced.
  void SetUp() override {
    gs = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, log);
    ASSERT_TRUE(gs);
    lobbyRoot = &engine->createObject("lobby");
    desk = &content::buildDesk(*engine, *lobbyRoot, *gs);
  }
  std::shared_ptr<gameplaySettingsSO> gs;
  GameObject* lobbyRoot = nullptr;
  mergeSystem* desk = nullptr;
};

TEST_F(DeskContent, EveryPartOfThePartTablesHasItsModelAndIcon) {
  const auto parts = partsOf(*gs);
  // Stops here if a table is short or empty, since the loop below would otherwise pass without
  // having looked at the absent rows.
  ASSERT_EQ(parts.size(), 50u) << "five kinds of ten levels";
  std::set<std::string> names;
  for (const namedPart& p : parts) {
    SCOPED_TRACE(p.model);
    ASSERT_FALSE(p.model.empty());
    ASSERT_FALSE(p.icon.empty());
    // insert reports false for a name already in the set, so two rows sharing one model are
    // caught. Icon names are not compared with each other.
    EXPECT_TRUE(names.insert(p.model).second) << "each part has a name of its own";
    GameObject* model = engine->instantiate(p.model);
    ASSERT_NE(model, nullptr);
    auto* view = model->getComponent<detailView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->myType, p.kind);
    ASSERT_NE(view->touchCollider, nullptr);
    EXPECT_EQ(&view->touchCollider->gameObject(), model);
    // The desk's mask holds just this layer's bit (checked in a later test), so a model on another
    // layer would fall outside it.
    EXPECT_EQ(model->layer(), mergeSystem::kDetailLayer);
    // Index 0 must read "1" and index 9 must read "10".
    EXPECT_EQ(textIn(*model), std::to_string(p.level + 1)) << "the badge shows the level as the player counts";
    GameObject* icon = engine->instantiate(p.icon);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->getComponent<RectTransform>(), nullptr);
    EXPECT_EQ(textIn(*icon), std::to_string(p.level + 1));
  }
}

TEST_F(DeskContent, KindsDifferInShapeAndLevelsInTint) {
  // A silhouette is the set of shapes a model is made of.
  auto silhouette = [this](DetailType kind) {
    // The level is 0 for each kind, so a difference found here comes from the kind alone.
    GameObject& m = content::buildDetailModel(*engine, kind, 0);
    // A multiset keeps repeats: two cylinders and a box differ from one cylinder and a box.
    std::multiset<int> shapes;
    for (MeshRenderer* r : m.getComponentsInChildren<MeshRenderer>(true)) shapes.insert(static_cast<int>(r->primitive));
    return shapes;
  };
  // Equal silhouettes collapse into one entry, so the size reaches five only when no two kinds
  // match.
  std::set<std::multiset<int>> seen;
  for (int k = 0; k < gameData::kDetailTypeCount; ++k) seen.insert(silhouette(static_cast<DetailType>(k)));
  EXPECT_EQ(seen.size(), 5u);
  std::set<std::vector<float>> tints;
  for (int level = 0; level < 10; ++level) {
    Color c = content::detailLevelColor(level);
    tints.insert({c.r, c.g, c.b});
  }
  EXPECT_EQ(tints.size(), 10u) << "every level of the tables has a tint of its own";
}

TEST_F(DeskContent, EachDeskLevelHangsItsCellsInTheLowerHalfOfTheLobbyView) {
  // The lobby camera's lens on a portrait screen.
  engine->setScreenSize({1080.f, 1920.f});
  auto& cam = engine->createObject("lobbyCamera").addComponent<Camera>();
  cam.fieldOfView = 60.f;
  for (const mergeDeskContainer& level : gs->mergeSettings->mergeDeskLevelSettings) {
    SCOPED_TRACE(level.cameraPrefab);
    // Hung under the camera, the desk is placed in camera space. Each level gets its own object,
    // and the lookups below start from it, so desks left from earlier rounds do not interfere.
    GameObject* deskObj = engine->instantiate(level.cameraPrefab, &cam.gameObject());
    ASSERT_NE(deskObj, nullptr);
    auto* view = deskObj->getComponent<mergeCameraPrefab>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetContainer(), nullptr);
    const Transform& container = *view->GetContainer();
    const int columns = static_cast<int>(level.size.x), rows = static_cast<int>(level.size.y);
    // Highest cell seen so far, in pixels. Screen y grows upwards, so the drop zone must end up
    // with a larger value.
    float topRow = 0.f;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        GameObject* cell = deskObj->find("cellContainer/tray/" + mergeSystem::CellName(r, c));
        ASSERT_NE(cell, nullptr) << mergeSystem::CellName(r, c);
        // Columns run along x and rows along y from the container's origin: row 1, column 2 sits
        // at (2 * step, step, 0).
        EXPECT_EQ(cell->transform().localPosition(),
                  Vec3(content::kDeskCellStep * static_cast<float>(c), content::kDeskCellStep * static_cast<float>(r), 0.f));
        Vec3 p = cam.worldToScreenPoint(container.transformPoint(cell->transform().localPosition()));
        // A point behind the camera could still project to plausible x and y, so depth is checked
        // first.
        EXPECT_GT(p.z, 0.f);
        EXPECT_GT(p.x, 0.05f * 1080.f);
        EXPECT_LT(p.x, 0.95f * 1080.f);
        // Above the purchase buttons (the lowest fifth), below the bike in the middle.
        EXPECT_GT(p.y, 0.21f * 1920.f);
        // On a height of 1920 the allowed band runs from about 403 to 883 pixels.
        EXPECT_LT(p.y, 0.46f * 1920.f);
        topRow = std::max(topRow, p.y);
      }
    ASSERT_NE(view->dropZone, nullptr);
    EXPECT_EQ(view->dropZone->name(), "bikeDropZone");
    const Vec3 zone = view->dropZone->transform().localPosition();
    // Dividing by the step turns the height into row units. With two rows the indices are 0 and 1,
    // so a zone at 2 or more cannot be taken for a cell.
    EXPECT_GE(zone.y / content::kDeskCellStep, static_cast<float>(rows)) << "a release there goes onto the bike";
    Vec3 z = cam.worldToScreenPoint(container.transformPoint(zone));
    EXPECT_GT(z.y, topRow);
    EXPECT_LT(z.y, 0.62f * 1920.f);
    for (GameObject* mark : {view->cellHighlight, view->dropHint, view->dropAccept}) {
      ASSERT_NE(mark, nullptr);
      EXPECT_FALSE(mark->activeSelf()) << "marks show only during a drag";
    }
    ASSERT_NE(view->acceptMark, nullptr);
    ASSERT_NE(view->refuseMark, nullptr);
    // Acceptance and refusal differ in shape, not only in colour: their
    // pieces, colour left aside, are laid out differently (a tick, a cross).
    auto geometry = [](GameObject* o) {
      // Positions are cut to whole hundredths of a unit, so tiny float noise rarely matters. Depth
      // and scale are left out of the comparison.
      std::vector<std::vector<int>> g;
      for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>(true)) {
        const Transform& t = r->gameObject().transform();
        const Vec3 p = t.localPosition() * 100.f, e = t.localEulerAngles();
        g.push_back({static_cast<int>(r->primitive), static_cast<int>(p.x), static_cast<int>(p.y),
                     static_cast<int>(e.z)});
      }
      // Sorting makes the result independent of the order in which the pieces were added.
      std::sort(g.begin(), g.end());
      return g;
    };
    EXPECT_NE(geometry(view->acceptMark), geometry(view->refuseMark));
    GameObject* canvas = engine->instantiate(level.canvasPrefab);
    ASSERT_NE(canvas, nullptr) << level.canvasPrefab;
    // The canvas numbers its points in one flat run: a 3 by 2 desk needs cellPoint-0 to
    // cellPoint-5.
    for (int i = 0; i < columns * rows; ++i) EXPECT_NE(canvas->find("cellPoint-" + std::to_string(i)), nullptr);
  }
}

TEST_F(DeskContent, TheDeskComponentComesWithItsStepLayerAndEffectPool) {
  EXPECT_EQ(&desk->gameObject(), lobbyRoot->find("mergeDesk"));
  EXPECT_FLOAT_EQ(desk->cellStep, content::kDeskCellStep);
  EXPECT_EQ(desk->GetDetailLM(), layerBit(mergeSystem::kDetailLayer));
  ASSERT_GE(desk->mergeFxObj.size(), 2u);
  for (GameObject* fx : desk->mergeFxObj) {
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->activeSelf()) << "the pool is idle until a merge";
    EXPECT_EQ(fx->parent(), &desk->gameObject());
  }
  // A second desk in the same engine reuses the templates already there.
  const size_t templates = engine->templates().names().size();
  content::buildDesk(*engine, *lobbyRoot, *gs);
  // Comparing the count of names shows that the second build added no template under a new name.
  EXPECT_EQ(engine->templates().names().size(), templates);
}

// The garage of a real game scene, played by the scripts kept under
// tests/scenarios, with the save file read between the steps.
class GarageScenario : public GameScenario {
 protected:
  // A test that wants a given save must call preset before this, because the scene takes its state
  // from the file while booting.
  void load() {
    loadGame();
    auto desks = engine->findComponents<mergeSystem>();
    ASSERT_EQ(desks.size(), 1u) << "the game scene has one desk";
    desk = desks.front();
  }
  // The desk as the dump shows it: (level + 1, kind) per cell, 0 for empty.
  std::vector<doubleInt> shown() const {
    // The level is stored plus one so that a part of level 0 differs from an empty cell, whose
    // pair is the default doubleInt. This matches the form of myCells in the save.
    std::vector<doubleInt> out;
    for (const auto& c : desk->describeCells())
      out.push_back(c.haveDetail ? doubleInt(c.level + 1, static_cast<int32_t>(c.kind)) : doubleInt());
    return out;
  }

  // Belongs to the loaded scene, so it has to be fetched again after a reload.
  mergeSystem* desk = nullptr;
};

TEST_F(GarageScenario, MergeFitSpawnAndRestartAreAllInTheSaveFile) {
  saveData start(0, 0, 0, 0, -1, 500);
  // The first number is level + 1, so these are parts of level 0.
  const doubleInt engine0(1, static_cast<int32_t>(DetailType::engine));
  const doubleInt nitro0(1, static_cast<int32_t>(DetailType::nitro));
  start.myCells = {engine0, engine0, nitro0, {}, {}, {}};
  preset(start);
  load();

  play("garage-merge.txt");
  // Cell 0 was emptied and cell 1 holds the result: two parts stored as 1 became one stored as 2.
  const std::vector<doubleInt> merged = {{}, {2, static_cast<int32_t>(DetailType::engine)}, nitro0, {}, {}, {}};
  EXPECT_EQ(saved().myCells, merged);
  EXPECT_EQ(shown(), merged);

  play("garage-fit.txt");
  saveData afterFit = saved();
  EXPECT_EQ(afterFit.engineLevel, 1) << "the better engine is on the bike";
  EXPECT_EQ(afterFit.nitroLevel, 0) << "an equal nitro does not fit";
  // The engine has left cell 1 for the bike, while the refused nitro is still on the desk, now in
  // cell 4 instead of cell 2.
  const std::vector<doubleInt> fitted = {{}, {}, {}, {}, nitro0, {}};
  EXPECT_EQ(afterFit.myCells, fitted);
  EXPECT_EQ(shown(), fitted);

  // Price and part are looked up before the purchase, because buying raises spawnLevel and the
  // same calls would then describe the next one.
  const int32_t price = assets.gameplay->GetSpawnPrice(afterFit.spawnLevel);
  const detailContainer next = assets.gameplay->GetDetailByLevel(afterFit.spawnLevel);
  play("garage-spawn.txt");
  saveData afterSpawn = saved();
  EXPECT_EQ(afterSpawn.money, afterFit.money - price);
  EXPECT_EQ(afterSpawn.spawnLevel, afterFit.spawnLevel + 1);
  // The test does not fix which free cell receives the part. It looks for cells that differ from
  // the fitted layout and requires exactly one.
  int spawned = 0;
  for (size_t i = 0; i < afterSpawn.myCells.size(); ++i)
    if (afterSpawn.myCells[i] != fitted[i]) {
      ++spawned;
      EXPECT_EQ(fitted[i], doubleInt()) << "onto a free cell";
      EXPECT_EQ(afterSpawn.myCells[i], doubleInt(next.myLevel + 1, static_cast<int32_t>(next.myType)));
    }
  EXPECT_EQ(spawned, 1);

  // A restart shows every cell as it was saved.
  const std::vector<doubleInt> before = shown();
  ASSERT_TRUE(engine->scenes().loadSceneNow(assets.gameplay->mainSceneLevels.front()));
  frames(2);
  // The reload replaced the scene's objects, so the old pointer must not be used past this point.
  desk = engine->findComponents<mergeSystem>().front();
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(shown(), afterSpawn.myCells);
}

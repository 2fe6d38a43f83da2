// The 2D garage in the real game scene, played by script lines: buying,
// merging, trashing and fitting, then a restart with the other garage, which
// must find every part where the first one left it.
#include <memory>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/playerManager.h"

namespace {

// Builds a cell as the save stores it. The level goes in one higher, so a level 0 part (x = 1)
// still differs from an empty cell (x = 0).
doubleInt part(DetailType t, int level) { return doubleInt(level + 1, static_cast<int32_t>(t)); }

class UiMerge : public GameScenario {
 protected:
  // Two equal engines side by side, a nitro, and a wheel the bike can take.
  void presetGarage() {
    // Must be called before start(). The bike's wheels are at level 0, so the level 1 wheel is an
    // improvement, and the money covers a purchase.
    saveData d;
    d.money = 5000;
    d.engineLevel = 1;
    d.wheelsLevel = 0;
    d.nitroLevel = 0;
    d.helmetLevel = 0;
    d.weaponLevel = -1;
    d.spawnTutor = d.mergeTutor = d.drop1Tutor = d.drop2Tutor = d.swipeTutor = true;
    d.myCells = {part(DetailType::engine, 1), part(DetailType::engine, 1), part(DetailType::nitro, 0),
                 part(DetailType::wheel, 1), {}, {}};
    preset(d);
  }
  void start(bool panel) {
    // Set before loading, since the scene builds just one of the two garages.
    assets.forced.useUIMerge = panel;
    loadGame();
    line("wait 1.5");
  }
  // A new process: a fresh engine on the same data folder, with the other garage.
  void restart(bool panel) {
    // The old engine goes first, then the static state that would outlive it; only then is the new
    // engine built, with the garage flag set before the content is registered.
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    assets.forced.useUIMerge = panel;
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow(assets.gameplay->mainSceneLevels.front()));
    frames(90);
  }
  // Gives the desk's cells in the save's own encoding, so they compare directly with myCells.
  // Needs a scene with the desk in it: front() has nothing to return otherwise.
  std::vector<doubleInt> deskCells() const {
    std::vector<doubleInt> out;
    for (const mergeSystem::cellDescription& c : engine->findComponents<mergeSystem>().front()->describeCells())
      out.push_back(c.haveDetail ? part(c.kind, c.level) : doubleInt());
    return out;
  }
  std::vector<doubleInt> panelCells() const {
    std::vector<doubleInt> out;
    for (const mergeCellContainerUI& c : engine->findComponents<mergePanelUI>().front()->myCells) {
      // A cell without a detail object answers with the entry it kept, so that entry is compared
      // as well.
      const mergeDetailUI* d = c.haveDetail ? c.myDetail.get() : nullptr;
      out.push_back(d ? part(d->myType, d->level) : c.keptEntry);
    }
    return out;
  }
  static int partsIn(const std::vector<doubleInt>& cells) {
    int n = 0;
    for (const doubleInt& c : cells) n += c.x > 0;
    return n;
  }
};

TEST_F(UiMerge, APanelGarageIsPlayedThenTheDeskFindsTheSameParts) {
  presetGarage();
  start(true);
  ASSERT_EQ(engine->findObject("cell-0-0"), nullptr) << "the 3D desk is not built";
  line("drag uiDetail0 uiCell1 0.4");
  line("wait 0.5");
  EXPECT_EQ(saved().myCells[1], part(DetailType::engine, 2)) << "the engines merged";
  EXPECT_TRUE(saved().showTrash) << "three of six cells are taken: the trash came";
  line("drag uiDetail2 uiTrash 0.4");
  line("wait 0.5");
  EXPECT_EQ(saved().deletedDetailsCount, 1);
  line("drag uiDetail3 uiHeroPoint 0.4");
  line("wait 1.5");
  EXPECT_EQ(saved().wheelsLevel, 1) << "the wheel went onto the bike";
  // Read just before the purchase, so the drop in money is due to the purchase alone.
  const int32_t money = saved().money;
  line("click spawnButton");
  line("wait 0.5");
  EXPECT_LT(saved().money, money);
  const std::vector<doubleInt> cells = saved().myCells;
  ASSERT_EQ(cells.size(), 6u);
  // Four parts at the start, less one each for the merge, the trash and the fitting, plus one
  // bought.
  EXPECT_EQ(partsIn(cells), 2) << "the merged engine and the new part";
  EXPECT_EQ(panelCells(), cells);

  restart(false);
  EXPECT_EQ(deskCells(), cells);
  EXPECT_EQ(saved().myCells, cells) << "the desk had nothing to repair";
  EXPECT_EQ(saved().deletedDetailsCount, 1);
}

TEST_F(UiMerge, ADeskGarageIsPlayedThenThePanelFindsTheSameParts) {
  presetGarage();
  start(false);
  ASSERT_EQ(engine->findObject("uiCell0"), nullptr) << "the panel's board is not built";
  line("drag cell-0-0 cell-0-1 0.4");
  line("wait 0.5");
  line("drag cell-1-0 bikeDropZone 0.4");
  line("wait 1");
  const std::vector<doubleInt> cells = saved().myCells;
  // The merged engine lies in the target cell, and entry 3 is empty because cell-1-0, the first of
  // the second row of three, held the wheel.
  ASSERT_EQ(cells, (std::vector<doubleInt>{{}, part(DetailType::engine, 2), part(DetailType::nitro, 0), {}, {}, {}}));
  EXPECT_EQ(saved().wheelsLevel, 1);

  restart(true);
  EXPECT_EQ(panelCells(), cells);
  EXPECT_EQ(saved().myCells, cells);
  // Details are numbered by cell, not by order: the first cell is empty, so the numbers start at
  // 1.
  EXPECT_NE(engine->findObject("uiDetail1"), nullptr);
  EXPECT_NE(engine->findObject("uiDetail2"), nullptr);
}

}  // namespace

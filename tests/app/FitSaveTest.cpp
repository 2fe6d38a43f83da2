// A part fitted from either garage in the real lobby moves from a cell onto
// the bike in one write of the save file: whatever moment a kill picks, the
// file holds the part either on the desk or on the bike, never both or neither.
#include <string>
#include <vector>

#include "GameScenario.h"
#include "game/core/eventManager.h"
#include "game/core/sceneStart.h"

namespace {

class FitSave : public GameScenario {
 protected:
  struct State {
    int32_t wheels;
    doubleInt cell;
    bool operator==(const State&) const = default;
  };
  State onDisk() {
    const saveData s = saved();
    return {s.wheelsLevel, s.myCells[0]};
  }
  void watchTheFile() {
    eventManager& em = *engine->findComponents<sceneStart>(true).front()->hub();
    // Heard after the player manager has written what each event changed.
    for (EventTypes e : {EventTypes::ADD_DETAIL_TO_BIKE, EventTypes::CHANGE_CELL_DATA})
      em.UpdateListeners(true, e, GameEvent::bind(this, &FitSave::look));
  }
  void look(const std::any&) { seen.push_back(onDisk()); }
  void fitAWheel(bool panel) {
    saveData d = raceOpenSave();
    d.myCells = {{2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};  // a wheel better than the bike's
    assets.forced.useUIMerge = panel;
    preset(d);
    loadGame();
    line("wait 1");
    const State before{d.wheelsLevel, d.myCells[0]}, after{1, doubleInt{}};
    watchTheFile();
    line(panel ? "drag uiDetail0 uiHeroPoint 0.2" : "drag cell-0-0 bikeDropZone 0.2");
    ASSERT_EQ(onDisk(), after) << "the part is fitted";
    ASSERT_FALSE(seen.empty());
    for (const State& s : seen)
      EXPECT_TRUE(s == before || s == after) << "wheels " << s.wheels << " with the cell holding " << s.cell.x;
  }
  std::vector<State> seen;
};

TEST_F(FitSave, TheDeskFitsAPartInOneWrite) { fitAWheel(false); }

TEST_F(FitSave, ThePanelFitsAPartInOneWrite) { fitAWheel(true); }

}  // namespace

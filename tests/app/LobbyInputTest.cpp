// Touches in the real lobby around the buttons, the hints and the pages:
// what a finger on one control must not leave behind for the next touch.
#include <string>

#include "GameScenario.h"
#include "SteadyPlayer.h"
#include "game/lobby/lobbySystem.h"
#include "game/merge/buttonPanelUI.h"
#include "game/progress/playerManager.h"
#include "game/race/raceSystem.h"
#include "game/ui/tutorPanelUI.h"
#include "game/ui/uiManager.h"

namespace {

class LobbyInput : public GameScenario {
 protected:
  void boot(const saveData& d) {
    preset(d);
    loadGame();
    lobby = engine->findComponents<lobbySystem>().front();
    um = engine->findComponents<uiManager>().front();
    frames(60);  // through the opening fade
  }
  bool active(const char* name) const {
    eng::GameObject* o = engine->findObject(name, true);
    return o && o->activeInHierarchy();
  }
  // A road tap the lobby took: each one is counted.
  bool roadTapTaken() {
    const int before = lobby->sessionTouchCount;
    line(SteadyPlayer::kTap);
    return lobby->sessionTouchCount == before + 1;
  }

  void fitInTheFadeToTheRace(bool panel);
  // A fresh engine on the same data folder, the scene to be booted again.
  void restartEngine() {
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    engine = std::make_unique<eng::Engine>(platform, log, 42);
  }

  lobbySystem* lobby = nullptr;
  uiManager* um = nullptr;
};

TEST_F(LobbyInput, RoadTapsWorkAfterTheSpawnThatFillsTheDesk) {
  saveData d = raceOpenSave();
  d.money = 5000;
  // Five parts that neither pair nor beat the bike's, and one free cell.
  d.myCells = {{1, 0}, {1, 1}, {1, 3}, {1, 4}, {2, 3}, {0, 0}};
  boot(d);
  ASSERT_TRUE(roadTapTaken()) << "the road takes taps before the purchase";
  line("click spawnButton");
  ASSERT_TRUE(active("deskButton")) << "the bigger desk takes the new-part button's place";
  ASSERT_FALSE(active("spawnButton"));
  line("wait 0.5");
  EXPECT_TRUE(roadTapTaken()) << "the hidden button's finger has gone; the road takes taps again";
  EXPECT_TRUE(roadTapTaken());
}

TEST_F(LobbyInput, AGarageHintLeftUpGivesWayToTheRacesHints) {
  saveData d = raceOpenSave();
  d.money = 5000;
  d.myCells = {{1, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};  // an engine part, and the next spawn is its twin
  boot(d);
  line("click spawnButton");
  tutorPanelUI& hints = *um->tutorPanel;
  ASSERT_EQ(hints.myState, tutorState::mergeDetails) << "the garage points at the pair";

  raceSystem& race = *engine->findComponents<raceSystem>(true).front();
  line("click raceButton");
  for (int i = 0; i < 300 && race.myState != raceSystem::State::ready; ++i) frames(1);
  ASSERT_EQ(race.myState, raceSystem::State::ready);
  EXPECT_FALSE(hints.worldCanvasObj && hints.worldCanvasObj->activeInHierarchy()) << "no garage hand over the race";
  line("wait 0.5");
  line("tap 270 480");  // skips the orbit into the tap phase
  for (int i = 0; i < 60 && race.myState != raceSystem::State::speedTap; ++i) frames(1);
  ASSERT_EQ(race.myState, raceSystem::State::speedTap);
  EXPECT_EQ(hints.myState, tutorState::multyHand) << "the tap phase shows its tapping hands";
  EXPECT_TRUE(hints.multyHandTutor->activeInHierarchy());
}

TEST_F(LobbyInput, TheRaceButtonWaitsForPlayToStart) {
  preset(raceOpenSave());
  loadGame();  // two frames into the opening fade
  um = engine->findComponents<uiManager>().front();
  raceSystem& race = *engine->findComponents<raceSystem>(true).front();
  ASSERT_FALSE(um->playStarted);
  line("click raceButton");
  line("wait 1.5");
  EXPECT_EQ(race.myState, raceSystem::State::wait) << "a press in the opening fade starts nothing";
  ASSERT_TRUE(um->playStarted);
  line("click raceButton");
  line("wait 1.5");
  EXPECT_EQ(race.myState, raceSystem::State::ready) << "once play has started the button works";
}

// In the fade to the race a fit would queue an unlock page that dies with the scene.
void LobbyInput::fitInTheFadeToTheRace(bool panel) {
  saveData d = raceOpenSave();
  d.myCells = {{2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};  // a wheel better than the bike's
  assets.forced.useUIMerge = panel;
  boot(d);
  line("click raceButton");
  line(panel ? "drag uiDetail0 uiHeroPoint 0.2" : "drag cell-0-0 bikeDropZone 0.2");
  EXPECT_EQ(saved().wheelsLevel, d.wheelsLevel) << "nothing is fitted on the way to the race";
  EXPECT_EQ(saved().myCells[0], d.myCells[0]) << "the part stays on the desk";
  EXPECT_EQ(engine->findComponents<playerManager>().front()->wheelsLevel(), d.wheelsLevel);
}

TEST_F(LobbyInput, TheDeskTakesNoPartOnceTheRaceIsAskedFor) { fitInTheFadeToTheRace(false); }

TEST_F(LobbyInput, ThePanelTakesNoPartOnceTheRaceIsAskedFor) { fitInTheFadeToTheRace(true); }

// The largest desk full of parts that neither pair nor beat the bike's: the
// bin is the way out, and only then.
TEST_F(LobbyInput, AStuckDeskOffersItsBinAndAThrownPartFreesACell) {
  saveData d = raceOpenSave();
  d.engineLevel = d.wheelsLevel = d.nitroLevel = d.helmetLevel = d.weaponLevel = 4;
  d.mergeDeskLevel = 3;  // 5 x 3, the last desk
  d.money = 100000;
  d.myCells.clear();
  for (int32_t level = 1; level <= 3; ++level)
    for (int32_t kind = 0; kind < 5; ++kind) d.myCells.emplace_back(level, kind);
  boot(d);
  ASSERT_TRUE(active("deskTrash")) << "no move is left, so the bin shows";
  EXPECT_FALSE(active("deskButton")) << "there is no bigger desk";
  line("drag cell-2-3 deskTrash 0.3");
  const saveData after = saved();
  EXPECT_EQ(after.myCells[13], doubleInt()) << "the part is gone from its cell";
  EXPECT_EQ(after.deletedDetailsCount, d.deletedDetailsCount + 1);
  EXPECT_EQ(after.money, d.money) << "throwing away costs and pays nothing";
  EXPECT_FALSE(active("deskTrash")) << "a free cell is a move";
  EXPECT_TRUE(active("spawnButton"));
  line("click spawnButton");
  EXPECT_NE(saved().myCells[13], doubleInt()) << "the freed cell takes the new part";
}

TEST_F(LobbyInput, TheBinStaysHiddenWhileAMoveExists) {
  struct Case {
    const char* what;
    int32_t deskLevel;
    doubleInt lastCell;
  };
  for (const Case& c : {Case{"a bigger desk to buy", 2, {1, 0}}, Case{"a pair to merge", 3, {2, 4}},
                        Case{"a part that beats the bike's", 3, {6, 0}}, Case{"a free cell", 3, {0, 0}}}) {
    SCOPED_TRACE(c.what);
    saveData d = raceOpenSave();
    d.engineLevel = d.wheelsLevel = d.nitroLevel = d.helmetLevel = d.weaponLevel = 4;
    d.mergeDeskLevel = c.deskLevel;
    d.myCells.clear();
    for (int32_t level = 1; level <= 3; ++level)
      for (int32_t kind = 0; kind < 5; ++kind) d.myCells.emplace_back(level, kind);
    if (c.deskLevel == 2) d.myCells.resize(12);  // 4 x 3
    d.myCells.back() = c.lastCell;
    boot(d);
    EXPECT_FALSE(active("deskTrash"));
    restartEngine();
  }
}

}  // namespace

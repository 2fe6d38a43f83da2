// The game's frame order in the real scene: the systems run by the orders
// they declare, whatever order the scene builder happens to create them in,
// and a seeded race played through a scene built the other way round ends the same.
#include <map>
#include <string>
#include <vector>

#include "GameScenario.h"
#include "app/StateDump.h"
#include "content/GameScene.h"
#include "engine/core/Component.h"
#include "engine/core/TypeName.h"
#include "game/core/updateOrder.h"

namespace {

// What a race test needs of one whole run: the systems of a lobby frame and a
// race frame in the order they ran, and the state after a seeded race.
struct RunRecord {
  std::vector<std::string> lobbyFrame, raceFrame;
  eng::Json game;
  std::map<std::string, std::vector<float>> positions;  // by path: a scene's children may be listed in another order
};

class UpdateOrder : public GameScenario {
 protected:
  // The game's own components (those with an order of their own) in one frame's update pass.
  std::vector<std::string> oneFrame(eng::Engine& e) {
    std::vector<std::string> seen;
    e.traceUpdates([&](const eng::Component& c, eng::Engine::Pass pass) {
      if (pass != eng::Engine::Pass::update || c.updateOrder() == gameOrder::views) return;
      std::string name = eng::typeName(typeid(c));
      if (seen.empty() || seen.back() != name) seen.push_back(name);
    });
    e.frame(kDt);
    e.traceUpdates(nullptr);
    return seen;
  }

  // A fresh engine with the races open, the first game scene built `order`-wise, and a race ridden for 8 s.
  RunRecord play(content::BuildOrder order) {
    RunRecord r;
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    preset(raceOpenSave());
    content::registerAll(*engine, assets);
    const std::string scene = "OrderProbe";
    const content::SceneTheme* theme = content::findTheme(assets.gameplay->mainSceneLevels.front());
    EXPECT_NE(theme, nullptr);
    engine->scenes().registerScene(scene, [this, theme, order](eng::Engine& e) {
      content::buildGameScene(e, *theme, assets.gameplay, assets.character, assets.services, order);
    });
    EXPECT_TRUE(engine->scenes().loadSceneNow(scene));
    app::ScenarioRunner run{*engine, {[this] { engine->frame(kDt); }, nullptr}, kDt};
    std::string err;
    EXPECT_TRUE(run.runText("wait 2\n", "lobby", &err)) << err;
    r.lobbyFrame = oneFrame(*engine);
    EXPECT_TRUE(run.runText("click raceButton\nwait 2.5\ntap 270 480\nwait 0.6\n"
                            "tap 270 480\nwait 0.1\ntap 270 480\nwait 0.1\ntap 270 480\nwait 0.1\n"
                            "tap 270 480\nwait 0.1\ntap 270 480\nwait 4\n"
                            "down 200 300\nmove 300 300\nmove 400 300\nwait 0.5\nup 400 300\nwait 2\n",
                            "race", &err))
        << err;
    r.raceFrame = oneFrame(*engine);
    eng::Json dump = app::dumpState(*engine);
    r.game = dump["game"];
    for (auto& o : dump["objects"]) r.positions[o["path"]] = o["position"].get<std::vector<float>>();
    return r;
  }
};

TEST_F(UpdateOrder, TheGameSceneRunsItsSystemsInTheDeclaredOrder) {
  const RunRecord r = play(content::BuildOrder::asWritten);
  // Input first; the controllers before what they drive; the hero before the
  // rivals; the track after both; the panels on the settled state; the sound last.
  EXPECT_EQ(r.lobbyFrame, (std::vector<std::string>{"inputManager", "lobbySystem", "envLobbySystem", "mergeSystem",
                                                    "settingsPanelUI", "welcomeBackUI", "screenshotKey",
                                                    "soundManager"}));
  EXPECT_EQ(r.raceFrame, (std::vector<std::string>{"inputManager", "raceSystem", "heroRaceSystem", "enemyRaceSystem",
                                                   "raceTrackSystem", "settingsPanelUI", "welcomeBackUI",
                                                   "screenshotKey", "soundManager"}));
  EXPECT_EQ(r.game["levelManager"], "inRace");
}

// The managers and the race systems created last first: the same frame order, and the same race.
TEST_F(UpdateOrder, ASceneBuiltInAnotherOrderRunsAndRacesTheSame) {
  const RunRecord asWritten = play(content::BuildOrder::asWritten);
  const RunRecord reversed = play(content::BuildOrder::reversed);
  EXPECT_EQ(reversed.lobbyFrame, asWritten.lobbyFrame);
  EXPECT_EQ(reversed.raceFrame, asWritten.raceFrame);
  EXPECT_EQ(reversed.game, asWritten.game);
  EXPECT_EQ(reversed.positions, asWritten.positions);
  EXPECT_EQ(asWritten.game["levelManager"], "inRace");
}

}  // namespace

// The engine keeps a component's declared order whenever it was added: a
// component added late, during the frames, still runs in its place.
TEST(UpdateOrderEngine, ALateComponentRunsInItsDeclaredPlace) {
  struct Ordered : eng::Component {
    int order;
    std::vector<int>* log;
    Ordered(int o, std::vector<int>* l) : order(o), log(l) {}
    int updateOrder() const override { return order; }
    void update() override { log->push_back(order); }
  };
  eng::HeadlessPlatform platform(testTempDir().string());
  eng::Log log;
  log.setStderr(false);
  eng::Engine e(platform, log, 1);
  std::vector<int> ran;
  for (int o : {5, -3, 0, 5}) e.createObject("o").addComponent<Ordered>(o, &ran);
  e.frame(1.f / 60.f);
  EXPECT_EQ(ran, (std::vector<int>{-3, 0, 5, 5}));
  e.createObject("late").addComponent<Ordered>(-9, &ran);
  ran.clear();
  e.frame(1.f / 60.f);
  EXPECT_EQ(ran, (std::vector<int>{-9, -3, 0, 5, 5}));
}

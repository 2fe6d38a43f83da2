/*
 * Tests the code that turns settings assets into meshes and playable scenes. The mesh tests build
 * strips along short curves and compare vertices, colours and gaps with numbers worked out by
 * hand. The scene tests read the assets in SetUp, may then change them or write a save file,
 * register the scenes and only then load one, since registration reads the settings and the boot
 * reads the save. After that they step frames or run short scripts and look at the live
 * components, the captured log and the fake platform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "../engine/EngineFixture.h"
#include "app/ScenarioRunner.h"
#include "content/Content.h"
#include "content/RoadMesh.h"
#include "content/SceneThemes.h"
#include "content/TrackMesh.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/levelManager.h"
#include "game/core/loader.h"
#include "game/core/sceneStart.h"
#include "game/lobby/lobbySystem.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/settingsLoader.h"
#include "game/race/raceSystem.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/servicesSettingsSO.h"
#include "game/ui/raceDebugPanelUI.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/speedomentrUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/tutorPanelUI.h"
#include "game/ui/winPanelUI.h"

using namespace eng;

// The strip is 100 long with a step of 4, which gives 25 quads and 26 cross sections. With two
// vertices a section and two triangles a quad, that makes 52 vertices and 150 indices. A width of
// 7 puts the edges at x -3.5 and 3.5.
TEST(RoadStrip, FollowsTheCurveAtItsWidth) {
  SplineCurve straight({{0, 0, 0}, {0, 0, 100}}, false);
  auto m = content::roadStrip(straight, 7.f, 0.f, 100.f, 4.f);
  ASSERT_EQ(m->positions.size(), 2u * 26u);
  EXPECT_EQ(m->indices.size(), 6u * 25u);
  EXPECT_NEAR(m->positions[0].x, -3.5f, 1e-4f);
  EXPECT_NEAR(m->positions[1].x, 3.5f, 1e-4f);
  EXPECT_NEAR(m->positions.back().z, 100.f, 0.01f);
  for (const Vec3& n : m->normals) EXPECT_NEAR(n.y, 1.f, 1e-4f);

  SplineCurve bend({{0, 0, 0}, {0, 0, 50}, {50, 0, 100}}, false);
  auto b = content::roadStrip(bend, 6.f, 0.f, bend.length(), 3.f);
  // Vertices come in left and right pairs, so the loop steps by two. Measuring straight across
  // each pair shows that the width of 6 also holds inside the bend, where a sideways shift along
  // one fixed axis would narrow the road.
  for (size_t i = 0; i + 1 < b->positions.size(); i += 2)
    EXPECT_NEAR(glm::length(b->positions[i + 1] - b->positions[i]), 6.f, 1e-3f) << i;
  EXPECT_TRUE(content::roadStrip(bend, 6.f, 10.f, 5.f)->positions.empty());  // nothing between reversed ends
}

#include "game/ui/uiManager.h"

// The kerb is centred 4 to the side and is 0.5 wide, so its x runs from 3.75 to 4.25, at a height
// of 0.03. It covers distances 0 to 20 in blocks of 2.
TEST(TrackBands, KerbBlocksAlternateFlatAndDashesLeaveGaps) {
  SplineCurve straight({{0, 0, 0}, {0, 0, 100}}, false);
  const Color red(1, 0, 0, 1), white(1, 1, 1, 1);
  auto kerb = content::stripedBand(straight, 4.f, 0.5f, 0.03f, 0.f, 20.f, 2.f, red, white);
  ASSERT_FALSE(kerb->indices.empty());
  ASSERT_EQ(kerb->colors.size(), kerb->positions.size());
  for (const Vec3& p : kerb->positions) {
    EXPECT_NEAR(p.y, 0.03f, 1e-4f);
    EXPECT_GE(p.x, 3.75f - 1e-4f);
    EXPECT_LE(p.x, 4.25f + 1e-4f);
  }
  // Every triangle lies in one block and takes that block's colour: red, white, red...
  for (size_t t = 0; t < kerb->indices.size(); t += 3) {
    // All three corners must share one colour, or the colours would blend across the triangle.
    // This needs separate vertices on either side of a block border, since a shared one could hold
    // only one of the two colours.
    uint32_t a = kerb->indices[t], b = kerb->indices[t + 1], c = kerb->indices[t + 2];
    EXPECT_EQ(kerb->colors[a], kerb->colors[b]);
    EXPECT_EQ(kerb->colors[a], kerb->colors[c]);
    // The middle of the triangle picks the block, because corners lie on block borders, where
    // rounding could fall either way. A middle at z 3 gives 3 / 2 = 1.5, cut to 1, which is odd
    // and so white; z 5 gives block 2, red.
    float z = (kerb->positions[a].z + kerb->positions[b].z + kerb->positions[c].z) / 3.f;
    EXPECT_EQ(kerb->colors[a], static_cast<int>(z / 2.f) % 2 ? white : red) << "triangle at z " << z;
  }

  auto dashes = content::dashedLine(straight, 0.f, 0.2f, 0.f, 40.f, 3.f, 8.f);
  ASSERT_FALSE(dashes->positions.empty());
  std::set<int> painted;
  for (const Vec3& p : dashes->positions) {
    // Without this nudge a dash starting at 7.9995 would leave a remainder of 7.9995 and count as
    // paint in the gap; with it the remainder is 0.0005. The nudge also moves a dash's end from 3
    // to 3.001, which is why the limit below is 3.002.
    float z = p.z + 1e-3f;  // a dash's start may sample a hair before its distance
    EXPECT_LE(std::fmod(z, 8.f), 3.f + 2e-3f) << "paint in the gap at z " << p.z;
    painted.insert(static_cast<int>(z / 8.f));
  }
  // The line is 40 long with a dash every 8, so there are five periods, 0 to 4. The gap check
  // alone would pass if a dash were missing; this one would not.
  EXPECT_EQ(painted, (std::set<int>{0, 1, 2, 3, 4}));

  // Nothing to paint: reversed ends, no block length, no curve.
  EXPECT_TRUE(content::stripedBand(straight, 0.f, 1.f, 0.f, 10.f, 5.f, 2.f, red, white)->positions.empty());
  EXPECT_TRUE(content::stripedBand(straight, 0.f, 1.f, 0.f, 0.f, 10.f, 0.f, red, white)->positions.empty());
  EXPECT_TRUE(content::dashedLine(SplineCurve(), 0.f, 1.f, 0.f, 10.f, 1.f, 2.f)->positions.empty());
}

namespace {

// The game's own settings assets, as the executable reads them.
content::Assets gameAssets(Log& log) {
  return content::readAssets(MOTOMERGE_ASSETS, log);
}

// Merges the main and the random list. The sort has to come before unique, which drops only
// neighbouring equals, so a scene named in both lists is booted once.
std::vector<std::string> sceneNamesOf(const gameplaySettingsSO& gs) {
  std::vector<std::string> names = gs.mainSceneLevels;
  names.insert(names.end(), gs.randomSceneLevels.begin(), gs.randomSceneLevels.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Null on either side gives false, so an unset field shows up as a failed expectation with its
// name instead of a crash.
bool isUnder(const GameObject* o, const GameObject* ancestor) { return o && ancestor && ancestor->isAncestorOf(*o); }

}  // namespace

// Scenes built from the real settings, booted headless and driven frame by frame.
class ContentScenes : public EngineTest {
 protected:
  // The services and the loader keep static state that outlives an engine, so it is reset before
  // each test. The captured log is cleared after the assets are read, so errors() reports only
  // what the test itself caused.
  void SetUp() override {
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    assets = gameAssets(log);
    log.clearCaptured();
  }
  // The engine goes first, so its components are destroyed before the static state they may refer
  // to is reset.
  void TearDown() override {
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
  // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore still
  // check the components they fetch afterwards.
  void registerAndLoad(const std::string& scene) {
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow(scene));
  }
  // Records a script failure with the runner's message and also returns the result, so a caller
  // can wrap it in ASSERT_TRUE and stop there.
  bool play(const std::string& script) {
    std::string err;
    bool ok = runner.runText(script, "test", &err);
    EXPECT_TRUE(ok) << err;
    return ok;
  }
  // Returns the texts rather than a count, so comparing with an empty vector prints the messages
  // when a test fails.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : log.captured())
      if (l.level == Log::Level::Error) out.push_back(l.text);
    return out;
  }
  // A player whose fitted parts have opened the races, so the race button is up.
  void saveWithRacesOpen() {
    // Call this before the scene is loaded, as the save has to be on disk when the game boots.
    saveData d = assets.gameplay->saveDebug->firstStart();
    d.engineLevel = 1;
    d.nitroLevel = 1;
    d.weaponLevel = 0;
    // The levels add up to 1 + 1 + 0 + 3 = 5. If the settings ever ask for more than that, the
    // test stops here rather than later at a race button that never appears.
    ASSERT_GE(d.engineLevel + d.nitroLevel + d.weaponLevel + 3, assets.gameplay->raceAvailableDetailsCount);
    d.raceIsActive = true;
    ASSERT_TRUE(dataLoader(platform, log).WriteToJson(d));
  }
  // Records a failure unless there is exactly one T, but does not stop the test: with several it
  // returns the first, with none it returns null. Check the result before use where the component
  // could be absent.
  template <class T>
  T* only() {
    auto all = engine->findComponents<T>(true);
    EXPECT_EQ(all.size(), 1u) << typeid(T).name();
    return all.empty() ? nullptr : all.front();
  }

  content::Assets assets;
  // The engine is dereferenced here while the fixture is being constructed, before SetUp runs, so
  // the base class must already have made it. The lambda looks the pointer up again on each frame.
  app::ScenarioRunner runner{*engine, {[this] { engine->frame(1.f / 60.f); }, nullptr}, 1.f / 60.f};
};

TEST_F(ContentScenes, EverySceneOfTheSettingsListsIsRegisteredAndBoots) {
  content::registerAll(*engine, assets);
  std::vector<std::string> names = sceneNamesOf(*assets.gameplay);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine->scenes().has(name));
    ASSERT_TRUE(engine->scenes().loadSceneNow(name));
    // The boot needs frames to run; bootError() read straight after the load would say nothing
    // about it.
    frames(2);
    sceneStart* start = only<sceneStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->bootError(), "");
    for (const char* path : {"game/lobby", "game/race", "game/ui", "game/sun"})
      EXPECT_NE(engine->findObject(path, true), nullptr) << path;
    EXPECT_EQ(errors(), std::vector<std::string>{});
    // Cleared in each round, so one scene's errors are not blamed on the next.
    log.clearCaptured();
  }
}

TEST_F(ContentScenes, TheGameSceneHoldsEveryPanelTheUiManagerUses) {
  registerAndLoad("GameCity");
  uiManager* um = only<uiManager>();
  levelManager* lm = only<levelManager>();
  ASSERT_TRUE(um && lm);
  GameObject* canvas = engine->findObject("game/ui", true);
  ASSERT_TRUE(canvas && canvas->getComponent<Canvas>());
  // Turns a component into its object and passes null through, so a field that was never set is
  // reported by name in the loop below.
  auto obj = [](const Component* c) -> const GameObject* { return c ? &c->gameObject() : nullptr; };
  const std::vector<std::pair<std::string, const GameObject*>> refs = {
      {"buttonsPanel", obj(um->buttonsPanel)},
      {"moneyPanelLobby", obj(um->moneyPanelLobby)},
      {"moneyPanelRace", obj(um->moneyPanelRace)},
      {"speedPanel", obj(um->speedPanel)},
      {"timerPanel", obj(um->timerPanel)},
      {"raceTextPanel", obj(um->raceTextPanel)},
      {"raceLinePanel", obj(um->raceLinePanel)},
      {"raceAvailablePage", obj(um->raceAvailablePage)},
      {"bikeAvailablePage", obj(um->bikeAvailablePage)},
      {"raceBackButton", um->raceBackButton},
      {"tutorPanel", obj(um->tutorPanel)},
      {"mergePanel", obj(um->mergePanel)},
      {"winPanel", obj(um->winPanel)},
      {"blackScreenTop", obj(um->blackScreenTop)},
      {"blackScreenButtom", obj(um->blackScreenButtom)},
      {"fpsObj", um->fpsObj},
      {"raceDebugPanel", obj(um->raceDebugPanel)},
  };
  // A set drops repeats: with 17 fields, two wired to the same object would leave 16 entries. The
  // canvas check alone would not notice such a mix-up.
  std::set<const GameObject*> distinct;
  for (const auto& [field, o] : refs) {
    EXPECT_TRUE(isUnder(o, canvas)) << field << " is not laid out on the UI canvas";
    distinct.insert(o);
  }
  EXPECT_EQ(distinct.size(), refs.size()) << "two fields share one object";
  EXPECT_NE(um->moneyPanelLobby, um->moneyPanelRace);
  EXPECT_EQ(um->lm, lm);

  // The level manager's half of the scene: both modes, their cameras, the sun.
  ASSERT_TRUE(lm->myLobby && lm->myRace && lm->directionLight);
  EXPECT_EQ(lm->myLobby->gameObject().path(), "game/lobby");
  EXPECT_EQ(lm->myRace->gameObject().path(), "game/race");
  ASSERT_TRUE(lm->myLobby->myLobbyCam && lm->myRace->myRaceCam);
  EXPECT_TRUE(isUnder(&lm->myLobby->myLobbyCam->gameObject(), &lm->myLobby->gameObject()));
  EXPECT_TRUE(isUnder(&lm->myRace->myRaceCam->gameObject(), &lm->myRace->gameObject()));
  EXPECT_NE(lm->myLobby->myHeroSystem, nullptr);
  EXPECT_GT(lm->myRace->trackWidth, 0.f);

  frames(2);
  // After the boot the lobby is what the player sees; the race waits hidden.
  EXPECT_EQ(Camera::main(*engine), lm->myLobby->myLobbyCam);
  EXPECT_FALSE(lm->myRace->gameObject().activeSelf());
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ContentScenes, TheFadeLayersFrameThePanelsAndNeverCatchAPress) {
  registerAndLoad("GameCity");
  uiManager* um = only<uiManager>();
  ASSERT_TRUE(um && um->blackScreenTop && um->blackScreenButtom);
  // Built opaque, so the very first frame is black and the scene fades in.
  EXPECT_EQ(um->blackScreenTop->color(), Color(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(um->blackScreenButtom->color().a, 0.f);
  // This layer is drawn over all the buttons even once it is transparent, so as a raycast target
  // it could take the presses meant for them.
  EXPECT_FALSE(um->blackScreenTop->raycastTarget);
  EXPECT_FALSE(um->blackScreenButtom->raycastTarget);
  frames(1);
  std::vector<UiDrawItem> items = engine->ui().drawList();
  // The screen overlay: labels on world objects (the desk's level badges) draw under it anyway.
  std::erase_if(items, [](const UiDrawItem& i) { return i.canvas->mode == CanvasMode::WorldSpace; });
  // Three items mean at least one panel lies between the two layers; with fewer, the checks on the
  // front and back would prove little. The lower layer is expected in the list although its alpha
  // is 0.
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items.front().graphic, um->blackScreenButtom) << "the lower layer lies under every panel";
  EXPECT_EQ(items.back().graphic, um->blackScreenTop) << "the upper layer covers everything";
  frames(60);
  EXPECT_EQ(um->blackScreenTop->color().a, 0.f) << "the opening fade has cleared the screen";
}

TEST_F(ContentScenes, EveryButtonAScriptCanClickHasItsOwnName) {
  registerAndLoad("GameCity");
  // A multiset keeps repeats, so two buttons with the same name fail the comparison. A new button
  // in this scene has to be added to the expected list.
  std::multiset<std::string> names;
  for (Button* b : engine->findComponents<Button>(true)) names.insert(b->gameObject().name());
  const std::multiset<std::string> expected = {"incomeButton",   "spawnButton",         "deskButton",    "raceButton",
                                               "raceBackButton", "rewardButton",        "rewardX2Button",
                                               "settingsButton", "settingsCloseButton", "soundToggle",
                                               "musicToggle",    "vibrationToggle",     "privacyButton",
                                               "welcomeCollectButton", "welcomeX2Button"};
  EXPECT_EQ(names, expected);
  for (const std::string& n : expected) {
    int same = 0;
    // Counts objects of every kind, hidden ones included, since a label or panel could carry a
    // button's name too. The comparison adds 1 for each match.
    engine->forEachObject([&](GameObject& o) { same += o.name() == n; }, true);
    EXPECT_EQ(same, 1) << n << " is not unique, so a click by name may hit another object";
  }
}

TEST_F(ContentScenes, NothingCoversTheLobbyButtons) {
  saveWithRacesOpen();
  registerAndLoad("GameCity");
  frames(45);
  Canvas* canvas = engine->findObject("game/ui")->getComponent<Canvas>();
  GameObject* spawn = engine->findObject("spawnButton", true);
  GameObject* desk = engine->findObject("deskButton", true);
  ASSERT_TRUE(spawn && desk);
  EXPECT_FALSE(desk->activeSelf()) << "the desk has room, so the new part is offered";
  for (const char* name : {"incomeButton", "spawnButton", "raceButton", "deskButton"}) {
    SCOPED_TRACE(name);
    // The bigger desk takes the new part's place while the desk is full.
    const bool deskTurn = std::string(name) == "deskButton";
    // The two buttons share one place on the screen, so just one is switched on at a time;
    // otherwise the one on top would be reported as covering the other.
    desk->setActive(deskTurn);
    spawn->setActive(!deskTurn);
    // Unlike the lookups above, this one leaves out the flag for hidden objects, so a button that
    // is not showing comes back null.
    GameObject* button = engine->findObject(name);
    ASSERT_NE(button, nullptr) << "hidden after the boot";
    // The caption, the icon and the price sit inside; a press anywhere on them is the button's.
    for (Vec2 f : {Vec2(0.5f, 0.5f), Vec2(0.5f, 0.85f), Vec2(0.5f, 0.2f)}) {
      UiBox box = engine->ui().layout(*button);
      // The fractions run from the box's minimum to its maximum corner. For a box from (100, 200)
      // to (300, 280), the fraction (0.5, 0.85) gives (200, 268).
      Vec2 at = box.canvasMin() + (box.canvasMax() - box.canvasMin()) * f;
      Graphic* hit = engine->ui().raycast(engine->ui().canvasToScreen(*canvas, at));
      ASSERT_NE(hit, nullptr);
      // The topmost graphic may be the button's own or one nested inside it, such as the caption.
      // Anything else means a press there would go astray.
      EXPECT_TRUE(&hit->gameObject() == button || button->isAncestorOf(hit->gameObject()))
          << "covered by " << hit->gameObject().path();
    }
  }
}

TEST_F(ContentScenes, TheRaceButtonAndTheBackButtonDriveTheLevelFlow) {
  saveWithRacesOpen();
  registerAndLoad("GameCity");
  levelManager* lm = only<levelManager>();
  uiManager* um = only<uiManager>();
  ASSERT_TRUE(lm && um);
  // The first wait lets the opening fade pass, as the race button does nothing until play has
  // started. The second gives the fade into the race time to finish before the state is read.
  ASSERT_TRUE(play("wait 0.8\nclick raceButton\nwait 1.1\n"));
  EXPECT_EQ(lm->myState, levelManager::State::inRace);
  EXPECT_EQ(Camera::main(*engine), lm->myRace->myRaceCam);
  EXPECT_TRUE(lm->myRace->gameObject().activeSelf());
  EXPECT_FALSE(lm->myLobby->gameObject().activeSelf());

  // The back button shows with the race line and leaves through the loader.
  um->ActivateRaceLine(true);
  // The frame lets the newly shown button become clickable. The wait has to reach the loader scene
  // without outlasting it, since the loader goes on to load the game by itself.
  ASSERT_TRUE(play("frames 1\nclick raceBackButton\nwait 0.6\n"));
  EXPECT_EQ(engine->scenes().activeSceneName(), "Loader");
}

TEST_F(ContentScenes, TheThemesGiveEachSceneItsOwnSky) {
  content::registerAll(*engine, assets);
  std::map<std::string, Color> sky;
  for (const char* name : {"GameCity", "GameCoast", "GameDesert", "GameNight"}) {
    ASSERT_TRUE(engine->scenes().loadSceneNow(name));
    const Camera* cam = only<lobbySystem>()->myLobbyCam;
    ASSERT_NE(cam, nullptr);
    // The colour is copied because the camera belongs to this scene and goes away when the next
    // one is loaded.
    sky[name] = cam->background;
    EXPECT_EQ(only<raceSystem>()->myRaceCam->background, cam->background) << name << ": one sky for both modes";
  }
  // Vectors of floats have an ordering, so colours can go into a set as their r, g and b. Four
  // scenes must leave four entries; two equal skies would leave three.
  std::set<std::vector<float>> distinct;
  for (const auto& [name, c] : sky) distinct.insert({c.r, c.g, c.b});
  EXPECT_EQ(distinct.size(), sky.size());
  auto brightness = [](const Color& c) { return c.r + c.g + c.b; };
  // Brightness is the plain sum of the channels: if the city sky added up to 2, the night sky
  // would have to stay below 1.
  EXPECT_LT(brightness(sky["GameNight"]), 0.5f * brightness(sky["GameCity"])) << "the night sky is dark";
}

TEST_F(ContentScenes, BadSceneListsAreNamedAndNothingIsLost) {
  // The lists are changed on a copy of the settings, which then replaces the original in assets.
  // This has to happen before registerAll, which reads the lists from there.
  auto gs = std::make_shared<gameplaySettingsSO>(*assets.gameplay);
  gs->mainSceneLevels = {"GameCity", "GameMoon"};
  gs->randomSceneLevels = {"Loader", ""};
  assets.gameplay = gs;
  content::registerAll(*engine, assets);
  // A name without a theme is still a scene, in the default look.
  EXPECT_TRUE(log.contains("'GameMoon' has no theme", Log::Level::Warning));
  ASSERT_TRUE(engine->scenes().loadSceneNow("GameMoon"));
  EXPECT_EQ(only<lobbySystem>()->myLobbyCam->background, content::defaultTheme().skyHorizon);
  // A list naming the loader, or nothing, replaces nothing.
  EXPECT_TRUE(log.contains("'Loader' is empty or already a scene", Log::Level::Warning));
  EXPECT_TRUE(log.contains("'' is empty or already a scene", Log::Level::Warning));
  ASSERT_TRUE(engine->scenes().loadSceneNow("Loader"));
  // A game scene registered over this name would load just as well, so finding the loader
  // component is what proves the original scene is still there.
  EXPECT_NE(only<loader>(), nullptr);
  EXPECT_FALSE(engine->scenes().has(""));
}

// Default assets hold no gameplay settings. Registration must log an error and carry on, leaving
// the one scene that does not depend on them.
TEST_F(ContentScenes, WithoutGameplaySettingsOnlyTheSandboxIsThere) {
  content::registerAll(*engine, content::Assets{});
  EXPECT_TRUE(log.contains("no gameplay settings", Log::Level::Error));
  EXPECT_TRUE(engine->scenes().has("Sandbox"));
  EXPECT_FALSE(engine->scenes().has("Loader"));
  EXPECT_FALSE(engine->scenes().has("GameCity"));
}

TEST_F(ContentScenes, TheLoaderSceneHasItsBarItsLabelAndTheServices) {
  registerAndLoad("Loader");
  loader* load = only<loader>();
  AnalyticsManager* services = only<AnalyticsManager>();
  ASSERT_TRUE(load && services);
  EXPECT_EQ(load->gs, assets.gameplay);
  ASSERT_TRUE(load->fillImage && load->fillText);
  EXPECT_EQ(load->fillImage->fillMethod, FillMethod::Horizontal);
  // No frame has run yet, so the empty bar and the "0%" label are the state the scene was built
  // with, not the result of an update.
  EXPECT_EQ(load->fillImage->fillAmount(), 0.f);
  EXPECT_EQ(load->fillText->text, "0%");
  EXPECT_NE(engine->ui().canvasOf(load->fillText->gameObject()), nullptr);

  EXPECT_EQ(services->_loader.get(), load);
  EXPECT_EQ(services->settings, assets.services);
  // Its object is a root, so it can be kept across loads, consent window and all.
  EXPECT_EQ(services->gameObject().parent(), nullptr);
  GameObject* consent = services->_gdprWindow.get();
  ASSERT_NE(consent, nullptr);
  EXPECT_TRUE(services->gameObject().isAncestorOf(*consent));
  EXPECT_FALSE(consent->activeSelf());
  for (const char* name : {"gdprAccept", "gdprPrivacy"}) {
    // The full path from the root also pins down where the buttons sit. The search includes hidden
    // objects because the consent window starts switched off.
    GameObject* b = engine->findObject(std::string("AnalyticsManager/consentCanvas/gdprWindow/gdprCard/") + name, true);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_NE(b->getComponent<Button>(), nullptr) << name;
  }
}

TEST_F(ContentScenes, TheConsentButtonsReachTheServices) {
  registerAndLoad("Loader");
  AnalyticsManager* services = only<AnalyticsManager>();
  ASSERT_NE(services, nullptr);
  // The window is built hidden, so it has to be shown, and given a frame, before a script can
  // click its buttons.
  services->ShowGDPRWindow();
  ASSERT_TRUE(play("frames 1\nclick gdprPrivacy\n"));
  // Comparing the whole list also shows that one click opened the address once and opened nothing
  // else.
  EXPECT_EQ(platform.openedUrls(), std::vector<std::string>{assets.services->privacyPolicyUrl});
  ASSERT_TRUE(play("click gdprAccept\n"));
  EXPECT_FALSE(services->_gdprWindow->activeSelf());
}

TEST_F(ContentScenes, ColdStartShowsTheLoaderThenTheSavedLevelAndKeepsOneServiceObject) {
  registerAndLoad("Loader");
  frames(30);
  EXPECT_EQ(engine->scenes().activeSceneName(), "Loader") << "the services start first";
  // Together with the 30 frames above, this gives the services time to start and the loader time
  // to fill its bar and switch scenes.
  ASSERT_TRUE(play("wait 1.2\n"));
  EXPECT_EQ(engine->scenes().activeSceneName(), assets.gameplay->mainSceneLevels.front());
  EXPECT_NE(only<sceneStart>(), nullptr);
  AnalyticsManager* first = AnalyticsManager::Instance;
  ASSERT_NE(first, nullptr);

  // Back through the loader, as after a race: it loads the game by itself
  // and its own copy of the services removes itself.
  ASSERT_TRUE(engine->scenes().loadScene("Loader"));
  // These frames let the requested load happen and the second services object remove itself before
  // the count below.
  ASSERT_TRUE(play("frames 3\n"));
  EXPECT_EQ(engine->findComponents<AnalyticsManager>(true).size(), 1u);
  // The count alone would also pass if the new copy had replaced the old one; the same pointer
  // shows that the first object survived.
  EXPECT_EQ(AnalyticsManager::Instance, first);
  ASSERT_TRUE(play("wait 0.5\n"));
  EXPECT_EQ(engine->scenes().activeSceneName(), assets.gameplay->mainSceneLevels.front());
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

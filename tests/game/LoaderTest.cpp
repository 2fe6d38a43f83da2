/*
 * Checks how the loader scene, the save file and the services manager work together from a start
 * to the first game scene. The fixture registers scene builders with the engine; a test then
 * prepares the save, the flags or a failing service, loads "Loader", steps frames and reads the
 * active scene, the log and what the builders noted. Fixture fields have to be set before "Loader"
 * is loaded, because its builder reads them at that moment. The manager and loader::loadOnStart
 * are static state that outlives one loader scene, so a second visit runs differently from a cold
 * start.
 */
#include <map>
#include <stdexcept>

#include "GameFixture.h"
#include "ServicesFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppEventsClient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/dataLoader.h"
#include "game/services/InterstitialAdsController.h"
#include "game/services/RewardedVideoAdsController.h"

namespace {

// Says it is not initialised and throws when asked to initialise, so the service start meets an
// exception halfway through its work.
class ThrowingAppEvents : public eng::AppEventsClient {
 public:
  bool isInitialized() const override { return false; }
  void initialize(Completion, HideCallback) override { throw std::runtime_error("service unreachable"); }
  void activateApp() override {}
  void setAdvertiserTracking(bool) override {}
};

}  // namespace

// A "Loader" scene like the real one (the analytics manager, the loader and
// its bar) and one tiny game scene per name in the settings, which notes
// whether the save file was there when it was built.
class LoaderScene : public ServicesTest {
 protected:
  LoaderScene() {
    gs = smallSettings();
    gs->mainSceneLevels = {"M0", "M1", "M2"};
    gs->randomSceneLevels = {"R0", "R1"};
    // Registering only stores the builder, which runs at the scene load, so a test can still
    // change the fixture's fields before loading.
    engine->scenes().registerScene("Loader", [this](eng::Engine& e) { buildLoader(e); }, 1);
    // Pointers go into the braced list because an initializer list of vectors would copy both of
    // them.
    for (const auto* list : {&gs->mainSceneLevels, &gs->randomSceneLevels})
      for (const std::string& name : *list)
        engine->scenes().registerScene(
            name,
            [this, name](eng::Engine& e) {
              e.createObject(name);
              // operator[] creates a missing entry as 0, so the first build leaves 1. A scene that
              // was never built reads as 0, or as false in saveThereAtBuild.
              ++builds[name];
              saveThereAtBuild[name] = platform.fileExists(savePath());
            },
            4);
  }
  std::string savePath() const { return platform.persistentDataPath() + "/myData.json"; }
  void writeSave(int mainLevel, int randomLevel) {
    // Starting from the first-start save gives the remaining fields their normal values. The
    // ASSERT below leaves just this helper when it fails; the calling test carries on.
    saveData d = gs->saveDebug->firstStart();
    d.mainLevel = mainLevel;
    d.randomLevel = randomLevel;
    ASSERT_TRUE(platform.writeFile(savePath(), saveToText(d)));
  }
  void buildLoader(eng::Engine& e) {
    AnalyticsManager* am = nullptr;
    if (withManager) {
      am = &e.createObject("AnalyticsManager").addComponent<AnalyticsManager>();
      am->settings = services;
      // Without a replacement the manager keeps whatever client it already has.
      if (appEvents) am->appEventsService = appEvents;
    }
    eng::GameObject& root = e.createObject("Loader");
    ld = &root.addComponent<loader>();
    ld->gs = gs;
    ld->fillImage = &e.createObject("Fill", &root).addComponent<eng::Image>();
    ld->fillImage->fillMethod = eng::FillMethod::Horizontal;
    ld->fillText = &e.createObject("Percent", &root).addComponent<eng::Text>();
    // The manager is created before the loader exists, so the link between them has to wait until
    // the end of the builder.
    if (am) am->_loader = ld;
  }
  const std::string& active() const { return engine->scenes().activeSceneName(); }
  // Frames until the active scene is `name`; the game time it took.
  double framesUntilScene(const std::string& name, double limit = 5.0) {
    // The limit turns a scene that never comes into a result of at least 5 seconds, which fails
    // the callers' upper bounds instead of hanging. It counts game time, so the loop must not be
    // entered with the time scale at 0.
    const double from = engine->time().time();
    while (active() != name && engine->time().time() - from < limit) frames(1);
    return engine->time().time() - from;
  }

  std::shared_ptr<gameplaySettingsSO> gs;
  std::shared_ptr<servicesSettingsSO> services = testServices();
  std::shared_ptr<eng::AppEventsClient> appEvents;
  // When false, nothing starts the load from outside, so those tests set loader::loadOnStart to
  // make the loader begin by itself.
  bool withManager = true;
  // Belongs to the loader scene's objects and must not be read once another scene has replaced it.
  loader* ld = nullptr;
  std::map<std::string, int> builds;
  std::map<std::string, bool> saveThereAtBuild;
};

TEST_F(LoaderScene, AColdStartShowsTheLoaderForASecondThenLoadsMainLevelZero) {
  ASSERT_TRUE(engine->scenes().loadSceneNow("Loader"));
  // Stops just short of the one-second mark: neither the save file nor the start flag may have
  // been touched yet.
  runUntil(0.9, 1.f / 60.f);
  EXPECT_EQ(active(), "Loader");
  EXPECT_FALSE(platform.fileExists(savePath()));
  EXPECT_FALSE(loader::loadOnStart);

  // The bar shows each step of the load, truncated, until the game scene replaces it.
  std::vector<std::string> shown;
  float lastFill = -1.f;
  while (active() == "Loader" && engine->time().time() < 3.0) {
    frames(1);
    // The scene is checked again because the frame just run may have replaced it, and ld with it.
    // An empty label means that no progress has been shown yet.
    if (active() != "Loader" || ld->fillText->text.empty()) continue;
    // Several frames can show the same label, so a label is kept only when it differs from the
    // last one.
    if (shown.empty() || shown.back() != ld->fillText->text) shown.push_back(ld->fillText->text);
    lastFill = ld->fillImage->fillAmount();
  }
  EXPECT_EQ(active(), "M0");
  EXPECT_NEAR(engine->time().time(), 1.0, 0.1);
  EXPECT_EQ(shown, (std::vector<std::string>{"0%", "22%", "45%"}));  // 22.5 shows as 22
  EXPECT_FLOAT_EQ(lastFill, 0.45f);
  EXPECT_TRUE(saveThereAtBuild["M0"]);  // created by the loader, before the game scene could read it
  EXPECT_TRUE(loader::loadOnStart);

  AnalyticsManager* am = AnalyticsManager::Instance;
  ASSERT_NE(am, nullptr);
  EXPECT_TRUE(am->servicesStarted());
  EXPECT_EQ(engine->findObject("AnalyticsManager"), &am->gameObject());  // kept across the load
  EXPECT_EQ(logLinesWith("Attribution: started"), 1);
  EXPECT_EQ(logLinesWith("App events: app activated"), 1);
  EXPECT_EQ(am->_interstitialAdsController->InterstitialAdUnitId, "android-inter");  // a development build
  EXPECT_EQ(am->_rewardedVideoAdsController->RewardedAdUnitId, "android-rewarded");

  // The ads asked for at the service start finish loading in the game scene.
  runUntil(engine->time().time() + 1.1);
  EXPECT_TRUE(am->InterstitialAdsReady());
  EXPECT_TRUE(am->RewardedAdsReady());
}

TEST_F(LoaderScene, ASecondVisitKeepsTheFirstManagerAndLoadsAtOnce) {
  engine->scenes().loadSceneNow("Loader");
  framesUntilScene("M0");
  AnalyticsManager* first = AnalyticsManager::Instance;
  ASSERT_NE(first, nullptr);

  // A random level of -1 selects the main list, so main level 1 leads to "M1".
  writeSave(1, -1);  // as after a won race
  ASSERT_TRUE(engine->scenes().loadScene("Loader"));
  // loadScene takes effect during the next frame, unlike loadSceneNow; without this frame the
  // scene would still be "M0".
  frames(1);
  EXPECT_EQ(active(), "Loader");
  EXPECT_LT(framesUntilScene("M1"), 0.2);  // no second service start to wait for
  EXPECT_EQ(AnalyticsManager::Instance, first);
  EXPECT_EQ(engine->findComponents<AnalyticsManager>().size(), 1u);
  // A repeated service start would come about a second after the load, so the log lines are
  // counted only after two.
  runUntil(engine->time().time() + 2.0);
  EXPECT_EQ(logLinesWith("Attribution: started"), 1);
  EXPECT_EQ(logLinesWith("App events: initialised"), 1);
  EXPECT_EQ(builds["M0"], 1);
  EXPECT_EQ(builds["M1"], 1);
}

TEST_F(LoaderScene, TheSavedLevelIsClampedIntoItsSceneList) {
  withManager = false;
  loader::loadOnStart = true;
  struct Case {
    int mainLevel, randomLevel;
    const char* scene;
  };
  // With three main scenes, 9 is clamped to 2 and -4 to 0. A random level of 0 or more takes over
  // whatever the main level says, and 7 is clamped to 1 in the list of two. A negative random
  // level, -2 as well as -1, means the main list.
  const Case cases[] = {
      {0, -1, "M0"}, {2, -1, "M2"}, {9, -1, "M2"}, {-4, -1, "M0"},
      {9, 0, "R0"},  {9, 1, "R1"},  {0, 7, "R1"},  {-1, -2, "M0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mainLevel) + ", " + std::to_string(c.randomLevel));
    writeSave(c.mainLevel, c.randomLevel);
    engine->scenes().loadScene("Loader");
    // Neighbouring cases can end in the same scene, "M2" twice for example, so the loader has to
    // be active again before the wait begins.
    frames(1);
    EXPECT_LT(framesUntilScene(c.scene), 0.2);
    EXPECT_EQ(active(), c.scene);
  }
}

TEST_F(LoaderScene, AMissingSceneListStaysOnTheLoaderWithAnError) {
  withManager = false;
  loader::loadOnStart = true;
  gs->randomSceneLevels.clear();
  // Random level 0 points into the list just emptied. The main list is still full, yet the loader
  // must not fall back on it.
  writeSave(0, 0);
  engine->scenes().loadSceneNow("Loader");
  frames(5);
  EXPECT_EQ(active(), "Loader");
  EXPECT_TRUE(log.contains("no random game scenes", eng::Log::Level::Error));
}

TEST_F(LoaderScene, ServicesThatFailToStartStillLetTheGameLoad) {
  appEvents = std::make_shared<ThrowingAppEvents>();
  engine->scenes().loadSceneNow("Loader");
  EXPECT_LT(framesUntilScene("M0"), 1.2);
  EXPECT_TRUE(log.contains("Ad network initialisation (app events) failed: service unreachable",
                           eng::Log::Level::Error));
  EXPECT_EQ(logLinesWith("Attribution: started"), 1);
}

TEST_F(LoaderScene, TheServiceStartSurvivesASceneLoadBeforeIt) {
  engine->scenes().loadSceneNow("Loader");
  // Half a second is before the service start, which comes at about one second, so the start is
  // still pending when the scene changes.
  runUntil(0.5);
  engine->scenes().loadScene("R0");  // anything that replaces the loader scene early
  runUntil(1.5);
  ASSERT_NE(AnalyticsManager::Instance, nullptr);
  EXPECT_TRUE(AnalyticsManager::Instance->servicesStarted());
  EXPECT_EQ(logLinesWith("Attribution: started"), 1);
  // Its loader went with the scene: said, not crashed.
  EXPECT_TRUE(log.contains("no loader in the scene", eng::Log::Level::Error));
}

TEST_F(LoaderScene, TheGamePausesWhileItHasNoFocus) {
  engine->time().setTimeScale(0.8f);  // the scale the manager finds at creation
  engine->scenes().loadSceneNow("Loader");
  framesUntilScene("M0");
  engine->time().setTimeScale(0.5f);  // e.g. a slow-motion moment
  engine->setFocus(false);
  EXPECT_EQ(engine->time().timeScale(), 0.f);
  const double t = engine->time().time();
  frames(10);
  EXPECT_EQ(engine->time().time(), t);
  // Getting the focus back restores the 0.8 remembered by the manager, not the 0.5 in force when
  // the focus was lost.
  engine->setFocus(true);
  EXPECT_FLOAT_EQ(engine->time().timeScale(), 0.8f);
}

TEST_F(LoaderScene, AnEndedManagerNoLongerHearsTheFocus) {
  engine->scenes().loadSceneNow("Loader");
  framesUntilScene("M0");
  ASSERT_NE(AnalyticsManager::Instance, nullptr);
  engine->destroy(AnalyticsManager::Instance->gameObject());
  // Destruction completes during a frame, and Instance is null only after it.
  frames(1);
  EXPECT_EQ(AnalyticsManager::Instance, nullptr);
  engine->setFocus(false);
  EXPECT_EQ(engine->time().timeScale(), 1.f);
}

TEST_F(LoaderScene, TheDeveloperKeyIsNeverLoggedNorWritten) {
  engine->scenes().loadSceneNow("Loader");
  framesUntilScene("M0");
  AnalyticsEvents::LevelProperties p;
  p.Name = "M0";
  AnalyticsManager::Instance->OnLevelStart(p);
  const std::string key = kTestDevKey;
  const std::string file = platform.readFile(platform.persistentDataPath() + "/analytics.jsonl").value_or("");
  // Proves that the event reached the file; a missing file reads as "" and would pass the searches
  // below without testing anything.
  EXPECT_NE(file.find("level_start"), std::string::npos);
  // Slides a window of four characters over the key, so a shortened or partly masked key is found
  // too. A key of 10 characters gives 7 pieces. Adding 4 on the left avoids the unsigned wrap that
  // size() - 4 would have for a shorter key.
  for (size_t i = 0; i + 4 <= key.size(); ++i) {
    const std::string piece = key.substr(i, 4);
    EXPECT_EQ(file.find(piece), std::string::npos) << piece;
    for (const auto& l : log.captured()) EXPECT_EQ(l.text.find(piece), std::string::npos) << l.text;
  }
}

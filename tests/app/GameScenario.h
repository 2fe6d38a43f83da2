#pragma once
// A real game scene booted from the shipped assets and played by scenario
// scripts (kept under tests/scenarios) or by single script lines, with the
// save file readable between the steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../engine/EngineFixture.h"
#include "app/ScenarioRunner.h"
#include "content/Content.h"
#include "engine/core/SceneManager.h"
#include "game/core/loader.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/services/AnalyticsManager.h"

class GameScenario : public EngineTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  void SetUp() override {
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    assets = content::readAssets(MOTOMERGE_ASSETS, log);
    ASSERT_TRUE(assets.gameplay);
  }
  void TearDown() override {
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
  // A player whose fitted parts have opened the races (engine + nitro + weapon + 3 >= 5).
  static saveData raceOpenSave() {
    saveData d(0, 0, 0, 0, -1, 300);
    d.engineLevel = 2;
    d.nitroLevel = 1;
    d.weaponLevel = 0;
    d.raceIsActive = true;
    return d;
  }
  void preset(const saveData& d) {
    ASSERT_TRUE(platform.writeFile(platform.persistentDataPath() + "/myData.json", saveToText(d)));
  }
  // The first main game scene, booted as a start does (a missing save file is a first start).
  void loadGame() {
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow(assets.gameplay->mainSceneLevels.front()));
    frames(2);
  }
  void play(const char* script) {
    std::string err;
    EXPECT_TRUE(runner.runFile(std::string(MOTOMERGE_ASSETS) + "/../tests/scenarios/" + script, &err)) << err;
  }
  void line(const std::string& text) {
    std::string err;
    EXPECT_TRUE(runner.runText(text, "line", &err)) << err;
  }
  saveData saved() {
    saveReadReport report;
    return parseSaveText(platform.readFile(platform.persistentDataPath() + "/myData.json").value_or(""), saveData(),
                         &report);
  }

  content::Assets assets;
  // Runs after every frame a script steps, when set.
  std::function<void()> afterFrame;
  app::ScenarioRunner runner{*engine,
                             {[this] {
                                engine->frame(kDt);
                                if (afterFrame) afterFrame();
                              },
                              nullptr},
                             kDt};
};

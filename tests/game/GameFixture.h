#pragma once
#include <memory>

#include "../engine/EngineFixture.h"
#include "game/core/eventManager.h"
#include "game/core/sceneStart.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/uiManager.h"

// Small settings a test can reason about: 3 main and 2 random race levels,
// 3 bikes needing 2 and 3 parts, 2 desks, a five-entry spawn list.
inline std::shared_ptr<gameplaySettingsSO> smallSettings() {
  auto gs = std::make_shared<gameplaySettingsSO>();
  gs->incomePrice = 10.f;
  gs->incomeGeomCoef = 1.5f;
  gs->incomeArCoef = 2.f;
  for (int l = 0; l < 3; ++l) {
    engineLevelContainer e;
    e.mySpeed.maxSpeed = 10.f * static_cast<float>(l + 1);
    gs->myEngineLevels.push_back(e);
    wheelsLevelContainer w;
    w.mySpeed.maxSpeed = static_cast<float>(l + 1);
    gs->myWheelsLevels.push_back(w);
    nitroLevelContainer n;
    n.nitroAmount = 100.f + 10.f * static_cast<float>(l);
    gs->myNitroLevels.push_back(n);
    gs->myHelmetLevels.push_back({100.f + static_cast<float>(l), "h", "hu"});
    gs->myWeaponLevels.push_back({5.f + static_cast<float>(l), 1.f, "wd", "w", "wu"});
  }
  gs->defaultNitro.nitroAmount = 42.f;
  gs->defaultWeapon.damage = 1.f;
  gs->heroBikeLevelsDetailsNumber = {{0, 1.f, "b1", "i1"}, {2, 1.5f, "b2", "i2"}, {3, 2.f, "b3", "i3"}};
  gs->raceAvailableDetailsCount = 5;
  auto merge = std::make_shared<mergeSettingsSO>();
  for (int i = 0; i < 5; ++i) merge->detailList.push_back(detailContainer(static_cast<DetailType>(i), i));
  merge->loopStartNumber = 2;
  merge->randomDetails = {DetailType::nitro, DetailType::weapon};
  merge->mergeDeskLevelSettings = {mergeDeskContainer{}, mergeDeskContainer{}};
  gs->mergeSettings.asset = merge;
  for (int i = 0; i < 3; ++i) {
    auto lvl = std::make_shared<levelSettingsSO>();
    lvl->raceName = "MAIN " + std::to_string(i);
    gs->mainRaceLevels.push_back({"main", lvl});
  }
  for (int i = 0; i < 2; ++i) {
    auto lvl = std::make_shared<levelSettingsSO>();
    lvl->raceName = "RANDOM " + std::to_string(i);
    gs->randomRaceLevels.push_back({"random", lvl});
  }
  auto debug = std::make_shared<saveDebugSO>();
  debug->startEngineLevel = 0;
  debug->startNitroLevel = 0;
  debug->startWheelLevel = 0;
  debug->startHelmetLevel = 0;
  debug->startWeaponLevel = -1;
  debug->startMoney = 40;
  gs->saveDebug.asset = debug;
  return gs;
}

// A game scene booted the way the real one is: a bootstrap object with the
// managers below it.
class GameSceneTest : public EngineTest {
 protected:
  void boot(std::shared_ptr<gameplaySettingsSO> settings = smallSettings()) {
    gs = settings;
    eng::GameObject& root = engine->createObject("game");
    {
      eng::Engine::BuildScope scope(*engine);
      pm = &engine->createObject("playerManager", &root).addComponent<playerManager>();
      um = &engine->createObject("uiManager", &root).addComponent<uiManager>();
      start = &root.addComponent<sceneStart>();
      start->_playerManager = pm;
      start->_uiManager = um;
      start->_gameplaySettings = gs;
    }
    ASSERT_EQ(start->bootError(), "");
    em = start->hub();
  }

 public:
  std::string saved() { return platform.readFile(platform.persistentDataPath() + "/myData.json").value_or(""); }


 protected:
  std::shared_ptr<gameplaySettingsSO> gs;
  playerManager* pm = nullptr;
  uiManager* um = nullptr;
  sceneStart* start = nullptr;
  eventManager* em = nullptr;
};

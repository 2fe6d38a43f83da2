#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "GameFixture.h"
#include "game/progress/settingsLoader.h"

TEST(Settings, PricesGrowAndRoundHalfToEven) {
  auto gs = smallSettings();  // income price 10, x1.5, +2 per level
  EXPECT_EQ(gs->GetIncomePrice(0), 10);
  EXPECT_EQ(gs->GetIncomePrice(1), 17);
  EXPECT_EQ(gs->GetIncomePrice(2), 26);  // 22.5 + 4 = 26.5 -> 26
  gs->spawnPrice = 2.5f;
  gs->spawnGeomCoef = 1.f;
  EXPECT_EQ(gs->GetSpawnPrice(0), 2);
  gs->rewardPrice = 3.5f;
  gs->rewardGeomCoef = 1.f;
  EXPECT_EQ(gs->GetIncomeByLevel(0), 4);
}

TEST(Settings, LookupsClampAndDefault) {
  auto gs = smallSettings();
  EXPECT_FLOAT_EQ(gs->GetEngineSpeedByLevel(99).maxSpeed, 30.f);  // last entry
  EXPECT_FLOAT_EQ(gs->GetEngineSpeedByLevel(-1).maxSpeed, 0.f);
  EXPECT_FLOAT_EQ(gs->GetWheelSpeedByLevel(-1).speedIncrease, 0.f);
  EXPECT_FLOAT_EQ(gs->GetNitroByLevel(-1).nitroAmount, 42.f);
  EXPECT_FLOAT_EQ(gs->GetNitroByLevel(1).nitroAmount, 110.f);
  EXPECT_FLOAT_EQ(gs->GetHelmetByLevel(-3).health, 0.f);
  EXPECT_FLOAT_EQ(gs->GetWeaponByLevel(-1).damage, 1.f);
  EXPECT_FLOAT_EQ(gs->GetBikeByLevel(10).incomeMultiplier, 2.f);
  EXPECT_EQ(gs->GetCurrentLevel(7, false).raceName, "MAIN 2");
  EXPECT_EQ(gs->GetCurrentLevel(1, true).raceName, "RANDOM 1");
  int32_t lvl = 9;
  gs->CheckLevelByType(lvl, DetailType::engine);
  EXPECT_EQ(lvl, 2);
  lvl = -4;
  gs->CheckLevelByType(lvl, DetailType::helmet);
  EXPECT_EQ(lvl, 0);
  lvl = 50;
  gs->CheckLevelByType(lvl, static_cast<DetailType>(9));  // unknown kind: only negatives are raised
  EXPECT_EQ(lvl, 50);
  EXPECT_EQ(gs->GetDetailsAmountByType(DetailType::weapon), 3);
  EXPECT_EQ(gs->GetDetailsAmountByType(static_cast<DetailType>(9)), -1);
  EXPECT_EQ(gs->GetDetailPrefabByTypeAndLevel(DetailType::weapon, 0), "wd");
  EXPECT_EQ(gs->GetDetailUIPrefabByTypeAndLevel(static_cast<DetailType>(7), 0), "");
}

TEST(Settings, SpawnSequenceLoopsOrDrawsAtRandom) {
  auto gs = smallSettings();  // m = 5, s = 2
  std::vector<int> levels;
  for (int n : {0, 4, 5, 6, 7, 8, 9}) levels.push_back(gs->GetDetailByLevel(n).myLevel);
  EXPECT_EQ(levels, (std::vector<int>{0, 4, 2, 3, 4, 2, 3}));
  eng::Random rng(3);
  gs->random = &rng;
  gs->mergeSettings->myFinishType = FinishType::random;
  std::set<DetailType> kinds;
  for (int n = 5; n < 60; ++n) {
    detailContainer d = gs->GetDetailByLevel(n);
    EXPECT_EQ(d.myLevel, 1);
    kinds.insert(d.myType);
  }
  EXPECT_EQ(kinds, (std::set<DetailType>{DetailType::nitro, DetailType::weapon}));
}

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setStderr(false);
    log.setCapture(true);
    dir = testTempDir();
    std::filesystem::copy(MOTOMERGE_ASSETS, dir, std::filesystem::copy_options::recursive);
  }
  // Edits one asset file's JSON.
  void edit(const std::string& file, const std::function<void(eng::Json&)>& change) {
    std::ifstream in(dir / file);
    eng::Json j = eng::Json::parse(in);
    change(j);
    std::ofstream(dir / file) << j.dump(2);
  }
  std::string loadError() {
    try {
      settingsLoader::loadGameplay(dir.string(), log);
    } catch (const SettingsError& e) {
      return e.what();
    }
    return "";
  }
  eng::Log log;
  std::filesystem::path dir;
};

TEST_F(SettingsFiles, TheShippedAssetsLoad) {
  auto gs = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, log);
  EXPECT_GE(gs->mainRaceLevels.size(), 10u);
  EXPECT_GE(gs->randomRaceLevels.size(), 5u);
  EXPECT_EQ(gs->mainSceneLevels.size(), gs->mainRaceLevels.size());
  EXPECT_FALSE(gs->GetCurrentLevel(0, false).levelEnemies.empty());
  EXPECT_EQ(gs->saveDebug->startMoney, 40);
  EXPECT_TRUE(log.captured().empty()) << log.captured().front().text;
  characterSettingsSO c = settingsLoader::loadCharacter(MOTOMERGE_ASSETS, settingsLoader::kCharacterFile, log);
  EXPECT_GT(c.lobbyTapIncreaseSpeed, 0.f);
}

TEST_F(SettingsFiles, BrokenContentNamesTheFileAndTheField) {
  struct Case {
    std::string file;
    std::function<void(eng::Json&)> change;
    std::string message;  // the start of the error, after the folder
  };
  std::vector<Case> cases = {
      {"gameplaySettings.json", [](eng::Json& j) { j["spawnPrice"] = "cheap"; },
       "gameplaySettings.json: field spawnPrice: expected a number"},
      {"gameplaySettings.json", [](eng::Json& j) { j.erase("incomeGeomCoef"); },
       "gameplaySettings.json: field incomeGeomCoef: missing"},
      {"gameplaySettings.json", [](eng::Json& j) { j["myEngineLevels"][3]["mySpeed"]["maxSpeed"] = true; },
       "gameplaySettings.json: field myEngineLevels[3].mySpeed.maxSpeed: expected a number"},
      {"gameplaySettings.json", [](eng::Json& j) { j["myWeaponLevels"] = eng::Json::array(); },
       "gameplaySettings.json: field myWeaponLevels: must not be empty"},
      {"gameplaySettings.json", [](eng::Json& j) { j["heroBikeLevelsDetailsNumber"] = eng::Json::array(); },
       "gameplaySettings.json: field heroBikeLevelsDetailsNumber: must not be empty"},
      {"gameplaySettings.json", [](eng::Json& j) { j["mainRaceLevels"] = eng::Json::array(); },
       "gameplaySettings.json: field mainRaceLevels: must not be empty"},
      {"mergeSettings.json", [](eng::Json& j) { j["loopStartNumber"] = 22; },
       "mergeSettings.json: field loopStartNumber: must lie in 0..21"},
      {"mergeSettings.json",
       [](eng::Json& j) {
         j["myFinishType"] = 1;
         j["randomDetails"] = eng::Json::array();
       },
       "mergeSettings.json: field randomDetails: must not be empty"},
      {"levels/main-04.json", [](eng::Json& j) { j["levelEnemies"][1]["engineLevel"] = 2.5; },
       "levels/main-04.json: field levelEnemies[1].engineLevel: expected an integer"},
      {"saveDebug.json", [](eng::Json& j) { j.erase("startMoney"); }, "saveDebug.json: field startMoney: missing"},
  };
  for (const Case& c : cases) {
    SetUp();
    edit(c.file, c.change);
    std::string err = loadError();
    std::string expected = (dir / c.message).string();
    EXPECT_EQ(err.substr(0, expected.size()), expected) << err;
  }
  SetUp();
  std::filesystem::remove(dir / "levels/random-03.json");
  EXPECT_NE(loadError().find("random-03.json: cannot read"), std::string::npos);
  SetUp();
  std::ofstream(dir / "mergeSettings.json") << "{ not json";
  EXPECT_NE(loadError().find("mergeSettings.json: not valid JSON"), std::string::npos);
}

TEST_F(SettingsFiles, UnknownFieldsOnlyWarn) {
  edit("gameplaySettings.json", [](eng::Json& j) { j["spawnPrise"] = 3; });
  EXPECT_EQ(loadError(), "");
  EXPECT_TRUE(log.contains("unknown field spawnPrise", eng::Log::Level::Warning));
}

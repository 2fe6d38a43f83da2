/*
 * Tests the gameplay settings at two levels. The first tests call price formulas and lookups on a
 * small object built in memory. The rest copy the shipped assets into a temporary folder, damage
 * one thing in the copy, load it and compare the SettingsError text, which must name the file and
 * the field. Tests that walk a table call SetUp again for each case, so that damage from one case
 * can't hide the next. Several expected messages contain counts taken from the shipped assets,
 * such as 10 main levels, and change with that content.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "GameFixture.h"
#include "game/progress/settingsLoader.h"

// A price is base * coefficient^level + step * level, then rounded. Level 1 gives 10 * 1.5 + 2 =
// 17. The ties prove the rounding rule: 26.5 becomes 26, 2.5 becomes 2 and 3.5 becomes 4, which
// neither rounding up nor rounding down at a half would give together.
TEST(Settings, PricesGrowAndRoundHalfToEven) {
  auto gs = smallSettings();  // income price 10, x1.5, +2 per level
  EXPECT_EQ(gs->GetIncomePrice(0), 10);
  EXPECT_EQ(gs->GetIncomePrice(1), 17);
  EXPECT_EQ(gs->GetIncomePrice(2), 26);  // 22.5 + 4 = 26.5 -> 26
  gs->spawnPrice = 2.5f;
  // A coefficient of 1 keeps the base price as it is, so the exact half reaches the rounding.
  gs->spawnGeomCoef = 1.f;
  EXPECT_EQ(gs->GetSpawnPrice(0), 2);
  gs->rewardPrice = 3.5f;
  gs->rewardGeomCoef = 1.f;
  EXPECT_EQ(gs->GetIncomeByLevel(0), 4);
}

// Callers may pass a level below the table, for a missing part, or one past its end. Past the end
// the last entry answers. Below it a default answers, and that default differs by kind: speeds and
// health are 0, but nitro still gives 42 and weapon damage is 1.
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
  // The flag picks the list: false reads the main levels, true the random ones.
  EXPECT_EQ(gs->GetCurrentLevel(7, false).raceName, "MAIN 2");
  EXPECT_EQ(gs->GetCurrentLevel(1, true).raceName, "RANDOM 1");
  // CheckLevelByType corrects its argument in place: 9 comes down to 2, the last engine level, and
  // -4 comes up to 0.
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
  // For a kind outside the enum the amount is -1 and the prefab name is empty, so callers can tell
  // it from a real entry.
  EXPECT_EQ(gs->GetDetailsAmountByType(static_cast<DetailType>(9)), -1);
  EXPECT_EQ(gs->GetDetailPrefabByTypeAndLevel(DetailType::weapon, 0), "wd");
  EXPECT_EQ(gs->GetDetailUIPrefabByTypeAndLevel(static_cast<DetailType>(7), 0), "");
}

// The list has m = 5 entries and its loop starts at s = 2. Below 5 the number is the index itself;
// from 5 on the index is s + (n - m) % (m - s). So 5, 6 and 7 give 2, 3 and 4, and 8 starts again
// at 2.
TEST(Settings, SpawnSequenceLoopsOrDrawsAtRandom) {
  auto gs = smallSettings();  // m = 5, s = 2
  std::vector<int> levels;
  for (int n : {0, 4, 5, 6, 7, 8, 9}) levels.push_back(gs->GetDetailByLevel(n).myLevel);
  EXPECT_EQ(levels, (std::vector<int>{0, 4, 2, 3, 4, 2, 3}));
  // A fixed seed makes the draws the same on each run. The settings hold only a pointer to the
  // generator, so it has to live as long as they draw from it.
  eng::Random rng(3);
  gs->random = &rng;
  gs->mergeSettings->myFinishType = FinishType::random;
  std::set<DetailType> kinds;
  // Starts at 5, the first number past the list, where the finish type decides. The 55 draws are
  // there to bring up both kinds of the random list.
  for (int n = 5; n < 60; ++n) {
    detailContainer d = gs->GetDetailByLevel(n);
    EXPECT_EQ(d.myLevel, 1);
    kinds.insert(d.myType);
  }
  EXPECT_EQ(kinds, (std::set<DetailType>{DetailType::nitro, DetailType::weapon}));
}

// Gives each test its own writable copy of the shipped assets, so edits never touch the originals.
class SettingsFiles : public ::testing::Test {
 protected:
  // Also called by hand inside the table tests to get an undamaged copy for the next case. The
  // copy uses no overwrite option, so it throws if the target folder already holds these files;
  // dir must therefore be a fresh folder each time.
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
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before a loader opens it.
    std::ofstream(dir / file) << j.dump(2);
  }
  // Returns the text of the SettingsError, or an empty string if the load succeeded. The loaded
  // settings are thrown away, and an exception of another type passes through and fails the test.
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

// Reads the shipped folder itself, not the copy. The level counts are lower bounds so that content
// can be added, but scene names and main levels must match one for one.
TEST_F(SettingsFiles, TheShippedAssetsLoad) {
  auto gs = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, log);
  EXPECT_GE(gs->mainRaceLevels.size(), 10u);
  EXPECT_GE(gs->randomRaceLevels.size(), 5u);
  EXPECT_EQ(gs->mainSceneLevels.size(), gs->mainRaceLevels.size());
  EXPECT_FALSE(gs->GetCurrentLevel(0, false).levelEnemies.empty());
  EXPECT_EQ(gs->saveDebug->startMoney, 40);
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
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
  // Each case breaks one rule: wrong type, missing field, empty table or index out of range. The
  // loop start is set to the size of the detail list, one past its last index, and the range
  // 0..180 in the message follows from a shipped list of 181 entries.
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
      {"mergeSettings.json", [](eng::Json& j) { j["loopStartNumber"] = j["detailList"].size(); },
       "mergeSettings.json: field loopStartNumber: must lie in 0..180"},
      {"mergeSettings.json",
       [](eng::Json& j) {
         // Two edits make up this one case: the empty random list is tried together with this
         // finish type.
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
    // Joining the folder with the message puts the right path in front of the file name, since
    // each message starts with a path relative to the assets.
    std::string expected = (dir / c.message).string();
    // Compares only the beginning, so the wording after the listed part may differ.
    EXPECT_EQ(err.substr(0, expected.size()), expected) << err;
  }
  // The last two faults, a missing file and text that is not JSON, can't be made through edit,
  // which parses the file and writes valid JSON back.
  SetUp();
  std::filesystem::remove(dir / "levels/random-03.json");
  EXPECT_NE(loadError().find("random-03.json: cannot read"), std::string::npos);
  SetUp();
  std::ofstream(dir / "mergeSettings.json") << "{ not json";
  EXPECT_NE(loadError().find("mergeSettings.json: not valid JSON"), std::string::npos);
}

// Content that parses but would play wrong, or that points the game at a
// file it must not read, stops the start with the file and the field named.
TEST_F(SettingsFiles, UnplayableContentAndStrayFileNamesAreRefused) {
  namespace fs = std::filesystem;
  using Json = eng::Json;
  // Both helpers return a function that does the edit later. The table is built once, but dir
  // changes with each SetUp, so the folder must be looked up when the case runs; capturing this
  // does that.
  auto gameplay = [this](std::function<void(Json&)> f) { return [this, f] { edit("gameplaySettings.json", f); }; };
  auto merge = [this](std::function<void(Json&)> f) { return [this, f] { edit("mergeSettings.json", f); }; };
  struct Case {
    std::function<void()> change;
    std::string message;  // "{dir}" stands for the assets folder
  };
  // The folder isn't known yet when the table is built, so a marker holds its place until the case
  // runs.
  const std::string g = "{dir}/gameplaySettings.json: field ";
  // Some cases need two files to disagree. Removing one of the 10 scene names leaves 9 for 10
  // levels, and removing the sixth place reward leaves 5 for a race of 6 riders, which is reported
  // against the level file. The size case appends 4 << 20 = 4194304 spaces: with the JSON already
  // there the file passes the limit, and as spaces don't spoil JSON, the size is its only fault.
  std::vector<Case> cases = {
      {gameplay([](Json& j) { j["spawnPrice"] = -10.0; }), g + "spawnPrice: must not be negative"},
      {gameplay([](Json& j) { j["incomePrice"] = -1.0; }), g + "incomePrice: must not be negative"},
      {gameplay([](Json& j) { j["rewardPrice"] = -3.0; }), g + "rewardPrice: must not be negative"},
      {gameplay([](Json& j) { j["spawnGeomCoef"] = 0.0; }),
       g + "spawnGeomCoef: must be above 0 (prices are multiplied by it once per level)"},
      {gameplay([](Json& j) { j["incomeGeomCoef"] = -1.28; }),
       g + "incomeGeomCoef: must be above 0 (prices are multiplied by it once per level)"},
      {gameplay([](Json& j) { j["mainSceneLevels"].erase(9); }),
       g + "mainSceneLevels: has 9 scene names for the 10 levels of mainRaceLevels"},
      {gameplay([](Json& j) { j["randomSceneLevels"][2] = ""; }), g + "randomSceneLevels[2]: must name a scene"},
      {gameplay([](Json& j) { j["myNitroLevels"][3]["nitroReduceTap"] = 7.6; }),
       g + "myNitroLevels[3].nitroReduceTap: must not be above 0 (a tap burns nitro)"},
      {merge([](Json& j) { j["mergeDeskLevelSettings"][2]["price"] = -900; }),
       "{dir}/mergeSettings.json: field mergeDeskLevelSettings[2].price: must not be negative"},
      {merge([](Json& j) { j["mergeDeskLevelSettings"][0]["size"] = Json{{"x", 100000}, {"y", 100000}}; }),
       "{dir}/mergeSettings.json: field mergeDeskLevelSettings[0].size: a desk has at most 10 cells a side"},
      {merge([](Json& j) { j["mergeDeskLevelSettings"][1]["size"]["x"] = 2.5; }),
       "{dir}/mergeSettings.json: field mergeDeskLevelSettings[1].size: a desk has whole cells"},
      {merge([](Json& j) { j["detailList"][3]["myLevel"] = -1; }),
       "{dir}/mergeSettings.json: field detailList[3].myLevel: must not be negative"},
      {[this] { edit("levels/main-02.json", [](Json& j) { j["raceMoneyReward"] = -160; }); },
       "{dir}/levels/main-02.json: field raceMoneyReward: must not be negative"},
      {gameplay([](Json& j) { j["raceMoneyRewardPlaceModifier"].erase(5); }),
       "{dir}/levels/main-10.json: field levelEnemies: 6 riders race (the hero and 5 rivals) but "
       "raceMoneyRewardPlaceModifier pays 5 places"},
      {[this] { edit("levels/random-02.json", [](Json& j) { j["levelEnemies"] = Json::array(); }); },
       "{dir}/levels/random-02.json: field levelEnemies: a race needs at least one rival"},
      {gameplay([](Json& j) { j["saveDebug"] = "../../../../dev/zero"; }),
       g + "saveDebug: '../../../../dev/zero' lies outside the assets folder"},
      {gameplay([](Json& j) { j["mergeSettings"] = "/etc/passwd"; }),
       g + "mergeSettings: '/etc/passwd' is not a path inside the assets folder"},
      {[this] {
         // The name in the settings stays an ordinary relative path here; only the file behind it
         // is now a link that leads out of the folder. This shows that the check looks at where a
         // path ends up, not just at its text.
         fs::remove(dir / "levels/main-03.json");
         fs::create_symlink("/dev/zero", dir / "levels/main-03.json");
       },
       g + "mainRaceLevels[2]: 'levels/main-03.json' lies outside the assets folder"},
      {gameplay([](Json& j) { j["mainRaceLevels"][1] = "levels"; }),
       g + "mainRaceLevels[1]: {dir}/levels: cannot read the settings file (not a regular file but a directory)"},
      {[this] { edit("saveDebug.json", [](Json& j) { j["startMoney"] = -40; }); },
       "{dir}/saveDebug.json: field startMoney: must not be negative"},
      {[this] { edit("saveDebug.json", [](Json& j) { j["startEngineLevel"] = 10; }); },
       "{dir}/saveDebug.json: field startEngineLevel: is past the last level of myEngineLevels (10 levels, "
       "counted from 0)"},
      {[this] { edit("saveDebug.json", [](Json& j) { j["startWeaponLevel"] = 99; }); },
       "{dir}/saveDebug.json: field startWeaponLevel: is past the last level of myWeaponLevels (10 levels, "
       "counted from 0)"},
      {[this] { edit("saveDebug.json", [](Json& j) { j["startNitroLevel"] = -1; }); },
       "{dir}/saveDebug.json: field startNitroLevel: must be at least 0"},
      {[this] { edit("saveDebug.json", [](Json& j) { j["startHelmetLevel"] = -2; }); },
       "{dir}/saveDebug.json: field startHelmetLevel: must be at least -1"},
      {gameplay([](Json& j) { j["randomRaceLevels"][0] = "levels/nope.json"; }),
       g + "randomRaceLevels[0]: {dir}/levels/nope.json: cannot read the settings file (no such file)"},
      {[this] { std::ofstream(dir / "mergeSettings.json", std::ios::app) << std::string(4 << 20, ' '); },
       g + "mergeSettings: {dir}/mergeSettings.json: cannot read the settings file (larger than 4194304 bytes)"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.change();
    std::string expected = c.message;
    // Fills in each marker, since a message can hold two: the file with the field and the file it
    // points to. The 5 is the length of the marker.
    for (size_t at; (at = expected.find("{dir}")) != std::string::npos;) expected.replace(at, 5, dir.string());
    // Compares the whole message, so the reason is fixed here as well as the file and the field.
    EXPECT_EQ(loadError(), expected);
  }
}

// The accepted side of the limits: 0 money is not negative, 9 is the last of 10 levels counted
// from 0, and -1 is allowed for the weapon though not for nitro. spawnArCoef may be negative,
// unlike the price and its multiplier.
TEST_F(SettingsFiles, WhatTheLookUpsCopeWithIsStillAccepted) {
  edit("saveDebug.json", [](eng::Json& j) {
    j["startMoney"] = 0;
    j["startEngineLevel"] = 9;  // the last of the table
    j["startWeaponLevel"] = -1;  // none
  });
  edit("gameplaySettings.json", [](eng::Json& j) { j["spawnArCoef"] = -1.0; });
  EXPECT_EQ(loadError(), "");
  // Loads a second time because loadError keeps only the error text.
  auto gs = settingsLoader::loadGameplay(dir.string(), log);
  EXPECT_EQ(gs->saveDebug->startEngineLevel, 9);
}

TEST_F(SettingsFiles, EveryCommandChecksTheCharacterSettingsToo) {
  // Breaks the character file alone, so only a start that also reads that file can notice.
  edit("characterSettings.json", [](eng::Json& j) { j["lobbyTapHandSpeed"] = "fast"; });
  try {
    settingsLoader::loadAll(dir.string(), log);
    // Reached only if loadAll did not throw.
    ADD_FAILURE() << "accepted";
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir / "characterSettings.json").string() + ": field lobbyTapHandSpeed: expected a number");
  }
}

// The misspelt entry is added next to the correct one, so nothing is missing and the load has to
// succeed.
TEST_F(SettingsFiles, UnknownFieldsOnlyWarn) {
  edit("gameplaySettings.json", [](eng::Json& j) { j["spawnPrise"] = 3; });
  EXPECT_EQ(loadError(), "");
  EXPECT_TRUE(log.contains("unknown field spawnPrise", eng::Log::Level::Warning));
}

// The race's and the lobby's feel: each knob with a value that would play
// wrong, or of the wrong type, stops the start naming its section and field.
TEST_F(SettingsFiles, BadRaceAndLobbyFeelIsRefusedNamingTheField) {
  using Json = eng::Json;
  struct Case {
    std::string field;  // a path of the gameplay settings, sections split by '.'
    Json value;
    std::string why;
  };
  const std::string above0 = "must be above 0";
  const std::string notNegative = "must not be negative";
  const std::string number = "expected a number";
  // Limits are tried from the refused side. Where zero itself is refused the table often uses 0,
  // and for values that may be zero it uses a negative one. The view angle is tried at both of its
  // excluded ends, 0 and 180, and raceTraffic is once replaced by a number to lose the whole
  // section.
  const std::vector<Case> cases = {
      {"racePickups.bonusStartDistance", -1.0, notNegative},
      {"racePickups.bonusGroupRandomDistance", 0.0, above0},
      {"racePickups.bonusGroupRandomDistance", -70.0, above0},
      {"racePickups.nitroWeight", -1.0, notNegative},
      {"racePickups.moneyWeight", "often", number},
      {"racePickups.nitroDistanceInsideGroup", 0.0, above0},
      {"racePickups.moneyDistanceInsideGroup", -4.0, above0},
      {"racePickups.moneyRewardPrefabIncomeModifier", -0.5, notNegative},
      {"racePickups.moneyRewardEnemyKillIncomeModifier", true, number},
      {"racePickups.myNitroGroups", Json::array(), "must not be empty"},
      {"racePickups.myMoneyGroups", Json::array(), "must not be empty"},
      {"racePickups.myNitroGroups", Json::array({Json{{"bonusCount", 0}, {"weight", 1.0}}}),
       "a group lays at least 1 pickup"},
      {"racePickups.myMoneyGroups", Json::array({Json{{"moneyCount", 3}, {"weight", -2.0}}}), notNegative},
      {"racePickups.myMoneyGroups", Json::array({Json{{"moneyCount", 2.5}, {"weight", 1.0}}}),
       "expected an integer"},
      {"raceFight.startHealth", 0.0, above0},
      {"raceFight.hitShiftAmount", -4.0, above0},
      {"raceFight.hitDistanceAmount", 0.0, above0},
      {"raceFight.attackDelayModificator", 0.0, above0},
      {"raceFight.attackStartDelay", -0.5, notNegative},
      {"raceFight.attackDelayRandom", -0.1, notNegative},
      {"raceFight.battleRange", 0.0, above0},
      {"raceFight.battleRange", "far", number},
      {"raceFight.battleBlockTime", -5.0, notNegative},
      {"raceRide.accelerationWithNitro", 0.0, above0},
      {"raceRide.accelerationNoNitro", -2.0, above0},
      {"raceRide.nitroCamTime", 0.0, above0},
      {"raceRide.nitroCamFov", 0.0, "must lie above 0 and below 180 (degrees of view)"},
      {"raceRide.nitroCamFov", 180.0, "must lie above 0 and below 180 (degrees of view)"},
      {"raceTraffic.carHitTime", 0.0, above0},
      {"raceTraffic.carParkTime", -1.0, notNegative},
      {"raceTraffic.carRetryDelay", 0.0, above0},
      {"raceTraffic", 5.0, "expected an object"},
      {"physicsRace.boostFactor", 0.0, above0},
      {"physicsRace.boostTime", -2.5, notNegative},
      {"physicsRace.kerbFactor", -0.55, above0},
      {"physicsRace.kerbTime", "short", number},
      {"lobbyMinSpeedCoef", -0.3, "must lie in 0..1"},
      {"lobbyMinSpeedCoef", 1.5, "must lie in 0..1"},
      {"lobbyMinSpeedStartMaxCoef", 1.01, "must lie in 0..1"},
      {"lobbyCamFovWidening", -25.0, notNegative},
      {"lobbyCamFovWidening", "wide", number},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " = " + c.value.dump());
    SetUp();
    // Follows the dotted path down to the object that holds the last name. For
    // raceRide.nitroCamFov the dot is at 8, so the pointer moves to raceRide, the search goes on
    // from 9, and nitroCamFov is set there. A path without a dot sets a top-level field.
    edit("gameplaySettings.json", [&c](Json& j) {
      Json* at = &j;
      size_t from = 0;
      for (size_t dot; (dot = c.field.find('.', from)) != std::string::npos; from = dot + 1)
        at = &(*at)[c.field.substr(from, dot - from)];
      (*at)[c.field.substr(from)] = c.value;
    });
    const std::string err = loadError();
    const std::string shown = (dir / "gameplaySettings.json").string() + ": field ";
    // The field itself, or one of its entries (a bad group is named down to its index).
    const std::string named = shown + c.field;
    // The checks below read past this prefix, so a message without it ends the test at once.
    ASSERT_EQ(err.rfind(named, 0), 0u) << err;
    // The character after the name must end it or lead further in. Without this a longer field
    // name that begins the same way would pass. An empty group list ends in a colon, while a bad
    // entry goes on with an index in brackets.
    const char next = err.size() > named.size() ? err[named.size()] : '\0';
    EXPECT_TRUE(next == ':' || next == '[' || next == '.') << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
  }
}

// Unlike unknown fields, missing ones stop the start, whether a whole section, a single top-level
// value or one field inside a section is gone.
TEST_F(SettingsFiles, TheRaceAndLobbyFeelSectionsMustBeThere) {
  for (const char* section : {"racePickups", "raceFight", "raceRide", "raceTraffic", "physicsRace", "lobbyMinSpeedCoef"}) {
    SCOPED_TRACE(section);
    SetUp();
    edit("gameplaySettings.json", [section](eng::Json& j) { j.erase(section); });
    EXPECT_EQ(loadError(), (dir / "gameplaySettings.json").string() + ": field " + section + ": missing");
  }
  // The loop leaves its last copy without lobbyMinSpeedCoef, so a new one is needed for the
  // missing inner field to be the only fault.
  SetUp();
  edit("gameplaySettings.json", [](eng::Json& j) { j["raceFight"].erase("battleRange"); });
  EXPECT_EQ(loadError(), (dir / "gameplaySettings.json").string() + ": field raceFight.battleRange: missing");
}

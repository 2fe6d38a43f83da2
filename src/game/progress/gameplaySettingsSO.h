/*
 * Holds the settings as plain public values, with const lookups that work on them and one visitor
 * method that names each stored value. Code either reads a field directly or passes a level to a
 * getter, which applies the matching curve or table. The visitor hands out writable references
 * under string keys, so one method can serve both filling the settings and listing them. The
 * tables and asset references must be filled before the getters that use them are called.
 */
#pragma once
// Every tunable number of the game: prices, speeds, the part, bike, desk and
// race level tables, and the assets they point to. Read-only while playing.
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "game/core/Roles.h"
#include "game/progress/AssetRef.h"
#include "game/progress/levelSettingsSO.h"
#include "game/progress/mergeSettingsSO.h"
#include "game/progress/partLevels.h"
#include "game/progress/raceTouchSettings.h"
#include "game/progress/raceTuning.h"
#include "game/progress/saveDebugSO.h"

// The touch settings are a base class, not a member, so their fields are read as if declared here
// and their keys share this object's level.
class gameplaySettingsSO : public iBaseGameElement, public raceTouchSettings {
 public:
  bool showFps = false;
  bool showRaceEnemyDebugPanel = false;
  bool multyTouch = false;
  // Base, geometric and linear terms of one price curve: base × geom^level + ar × level. The
  // defaults 0, 1 and 0 give a price of 0 at every level.
  float incomePrice = 0.f;
  float incomeGeomCoef = 1.f;
  float incomeArCoef = 0.f;
  float spawnPrice = 0.f;
  float spawnGeomCoef = 1.f;
  float spawnArCoef = 0.f;
  // GetIncomeByLevel reads this reward group. The income group above feeds GetIncomePrice, so
  // changing one does not move the other.
  float rewardPrice = 0.f;
  float rewardGeomCoef = 1.f;
  float rewardArCoef = 0.f;
  float startMaxSpeed = 0.f;
  float uiSpeedMultiplier = 1.f;
  float lobbyNoNitroMaxSpeedCoef = 0.f;
  float lobbyBreakFollowSped = 0.f;
  float lobbyNitroFollowSpeed = 0.f;
  float lobbyNoTapTimer = 0.f;
  float lobbyMoneyProportionSpeed = 0.f;
  // Time away from the game that is paid at the lobby's resting rate: from
  // this many seconds, and at most this many.
  int32_t awayEarningsMinSeconds = 60;
  int32_t awayEarningsCapSeconds = 7200;
  float lobbyWheelAngleMin = 0.f;
  float lobbyWheelAngleMax = 0.f;
  float lobbyEnvSpeedMultiplier = 0.f;
  // The lobby road's resting speed: this share of the bike's cap, never above
  // the second share of startMaxSpeed.
  float lobbyMinSpeedCoef = 0.3f;
  float lobbyMinSpeedStartMaxCoef = 0.66f;
  // Degrees the lobby camera's view widens by at the bike's cap.
  float lobbyCamFovWidening = 25.f;
  float raceTouchMinShift = 0.f;
  float raceTouchMaxShift = 0.f;
  float raceTouchMinShiftSpeed = 0.f;
  float raceTouchMaxShiftSpeed = 0.f;
  float raceHeroSpeedMin = 0.f;
  float raceHeroSppenMax = 0.f;
  float raceEnemyBreakMultDifference = 0.f;
  bool raceSendToEnemyBalanceDifference = false;
  float battleWinTimeScale = 0.7f;
  float battleWinTimeScaleChangeTime = 1.5f;
  float battleWinCamMoveTime = 1.f;
  float battleWinCamMoveAmount = 5.f;
  racePickupsContainer racePickups;
  raceFightContainer raceFight;
  raceRideContainer raceRide;
  raceTrafficContainer raceTraffic;
  physicsRaceContainer physicsRace;
  // The five part tables are indexed by level from 0. A level of -1 does not reach the table: the
  // getters answer it with a default instead.
  std::vector<engineLevelContainer> myEngineLevels;
  std::vector<wheelsLevelContainer> myWheelsLevels;
  // Returned by GetNitroByLevel for a negative level. It is a member so that the getter can return
  // a reference to it.
  nitroLevelContainer defaultNitro;
  std::vector<nitroLevelContainer> myNitroLevels;
  float noNitroSpeedMultyplier = 1.f;
  float nitroRewardPartPercents = 0.f;
  std::vector<helmetLevelContainer> myHelmetLevels;
  weaponLevelContainer defaultWeapon;
  std::vector<weaponLevelContainer> myWeaponLevels;
  std::vector<float> raceMoneyRewardPlaceModifier;
  std::vector<float> raceMoneyRewardDetailCountModifier;
  // Compared with playerManager's GetSummaDetailsLevels, which is the engine, nitro and weapon
  // levels plus 3. Levels 2, 1 and -1 add up to 5, so a threshold of 5 is met. Wheels and helmet
  // do not count.
  int32_t raceAvailableDetailsCount = 0;
  // The detailCount of an entry is how many fittings, counted since the last bike, raise the
  // player to that entry. The table must not be empty when GetBikeByLevel is called.
  std::vector<bikeLevelContainer> heroBikeLevelsDetailsNumber;
  // GetDetailByLevel and the desk upgrade in playerManager follow this reference without a check,
  // so it must be set before either runs.
  AssetRef<mergeSettingsSO> mergeSettings;
  // Once the player's main level reaches this table's size, playerManager draws an index into
  // randomRaceLevels.
  std::vector<AssetRef<levelSettingsSO>> mainRaceLevels;
  std::vector<AssetRef<levelSettingsSO>> randomRaceLevels;
  std::vector<std::string> mainSceneLevels;
  std::vector<std::string> randomSceneLevels;
  // playerManager::Init makes its save loader through this reference, so it must be set before
  // that call.
  AssetRef<saveDebugSO> saveDebug;
  int32_t roadLayerMask = 0;

  // Draws for the random spawn kinds; the game scene hands in its seeded one.
  eng::Random* random = nullptr;

  int32_t GetIncomePrice(int32_t level) const;
  int32_t GetSpawnPrice(int32_t level) const;
  int32_t GetIncomeByLevel(int32_t level) const;
  heroSpeedContainer GetEngineSpeedByLevel(int32_t L) const;
  heroSpeedContainer GetWheelSpeedByLevel(int32_t L) const;
  // The reference points into this object, at a table entry or at defaultNitro. Changing or
  // refilling the table can leave it dangling, so copy the value if it has to last longer.
  const nitroLevelContainer& GetNitroByLevel(int32_t L) const;
  helmetLevelContainer GetHelmetByLevel(int32_t L) const;
  const weaponLevelContainer& GetWeaponByLevel(int32_t L) const;
  const bikeLevelContainer& GetBikeByLevel(int32_t L) const;
  const levelSettingsSO& GetCurrentLevel(int32_t raceNumber, bool random) const;
  detailContainer GetDetailByLevel(int32_t level) const;
  // Changes `level` in place, to between 0 and the last entry of that kind's table. With 8
  // entries, 12 becomes 7 and -1 becomes 0, so the mark for a missing part is lost.
  void CheckLevelByType(int32_t& level, DetailType type) const;
  // The last valid level is one less than this. A kind outside DetailType gives -1.
  int32_t GetDetailsAmountByType(DetailType type) const;
  // Empty for a kind outside DetailType.
  std::string GetDetailPrefabByTypeAndLevel(DetailType type, int32_t level) const;
  // Throws std::out_of_range for a level outside the table.
  std::string GetDetailUIPrefabByTypeAndLevel(DetailType type, int32_t level) const;

  // Calls the visitor with a key and a reference for each stored value. A new field has to be
  // added here as well, or the visitor never sees it. `random` is left out on purpose: it is a
  // pointer to a live object, not a setting.
  template <class V>
  void fields(V& v) {
    v("showFps", showFps);
    v("showRaceEnemyDebugPanel", showRaceEnemyDebugPanel);
    v("multyTouch", multyTouch);
    v("incomePrice", incomePrice);
    v("incomeGeomCoef", incomeGeomCoef);
    v("incomeArCoef", incomeArCoef);
    v("spawnPrice", spawnPrice);
    v("spawnGeomCoef", spawnGeomCoef);
    v("spawnArCoef", spawnArCoef);
    v("rewardPrice", rewardPrice);
    v("rewardGeomCoef", rewardGeomCoef);
    v("rewardArCoef", rewardArCoef);
    v("startMaxSpeed", startMaxSpeed);
    v("uiSpeedMultiplier", uiSpeedMultiplier);
    v("lobbyNoNitroMaxSpeedCoef", lobbyNoNitroMaxSpeedCoef);
    v("lobbyBreakFollowSped", lobbyBreakFollowSped);
    v("lobbyNitroFollowSpeed", lobbyNitroFollowSpeed);
    v("lobbyNoTapTimer", lobbyNoTapTimer);
    v("lobbyMoneyProportionSpeed", lobbyMoneyProportionSpeed);
    v("awayEarningsMinSeconds", awayEarningsMinSeconds);
    v("awayEarningsCapSeconds", awayEarningsCapSeconds);
    v("lobbyWheelAngleMin", lobbyWheelAngleMin);
    v("lobbyWheelAngleMax", lobbyWheelAngleMax);
    v("lobbyEnvSpeedMultiplier", lobbyEnvSpeedMultiplier);
    v("lobbyMinSpeedCoef", lobbyMinSpeedCoef);
    v("lobbyMinSpeedStartMaxCoef", lobbyMinSpeedStartMaxCoef);
    v("lobbyCamFovWidening", lobbyCamFovWidening);
    v("raceTouchMinShift", raceTouchMinShift);
    v("raceTouchMaxShift", raceTouchMaxShift);
    v("raceTouchMinShiftSpeed", raceTouchMinShiftSpeed);
    v("raceTouchMaxShiftSpeed", raceTouchMaxShiftSpeed);
    // Adds the base class's keys at this same level, so none of them may match a key used here.
    raceTouchFields(v);
    v("raceHeroSpeedMin", raceHeroSpeedMin);
    v("raceHeroSppenMax", raceHeroSppenMax);
    v("raceEnemyBreakMultDifference", raceEnemyBreakMultDifference);
    v("raceSendToEnemyBalanceDifference", raceSendToEnemyBalanceDifference);
    v("battleWinTimeScale", battleWinTimeScale);
    v("battleWinTimeScaleChangeTime", battleWinTimeScaleChangeTime);
    v("battleWinCamMoveTime", battleWinCamMoveTime);
    v("battleWinCamMoveAmount", battleWinCamMoveAmount);
    // Each group goes in as a single value under a single key, and its own fields method names the
    // keys inside it. The visitor therefore has to handle nested types and vectors of them.
    v("racePickups", racePickups);
    v("raceFight", raceFight);
    v("raceRide", raceRide);
    v("raceTraffic", raceTraffic);
    v("physicsRace", physicsRace);
    v("myEngineLevels", myEngineLevels);
    v("myWheelsLevels", myWheelsLevels);
    v("defaultNitro", defaultNitro);
    v("myNitroLevels", myNitroLevels);
    v("noNitroSpeedMultyplier", noNitroSpeedMultyplier);
    v("nitroRewardPartPercents", nitroRewardPartPercents);
    v("myHelmetLevels", myHelmetLevels);
    v("defaultWeapon", defaultWeapon);
    v("myWeaponLevels", myWeaponLevels);
    v("raceMoneyRewardPlaceModifier", raceMoneyRewardPlaceModifier);
    v("raceMoneyRewardDetailCountModifier", raceMoneyRewardDetailCountModifier);
    v("raceAvailableDetailsCount", raceAvailableDetailsCount);
    v("heroBikeLevelsDetailsNumber", heroBikeLevelsDetailsNumber);
    v("mergeSettings", mergeSettings);
    v("mainRaceLevels", mainRaceLevels);
    v("randomRaceLevels", randomRaceLevels);
    v("mainSceneLevels", mainSceneLevels);
    v("randomSceneLevels", randomSceneLevels);
    v("saveDebug", saveDebug);
    v("roadLayerMask", roadLayerMask);
  }
 private:
  // `ui` picks the UI prefab over the ordinary one from the same table entry.
  std::string prefabOf(DetailType type, int32_t level, bool ui) const;
};

/*
 * Describes a race as plain data in three nested types: the level holds a list of rivals and one
 * block of traffic settings. Each type names its members through its own fields(), so a visitor
 * can walk from the level down to a single rival. gameplaySettingsSO refers to these levels by
 * file name through AssetRef and hands them out read-only. No ranges are checked here.
 */
#pragma once
// One race level: its title, reward, rivals and traffic.
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/math/Math.h"

// One rival in levelEnemies. A default-built one has speeds, a name and a colour but no prefab
// name, so the data has to supply that.
struct enemyContainer {
  std::string enemyPrefab;
  eng::Vec2 startPlaceArrNumb{0.f};
  std::string name = "John";
  eng::Color myColor{1.f};
  std::string myMaterial;
  float maxTargetSpeed = 50.f;
  float breakTargetSpeed = 40.f;
  int32_t engineLevel = 0;
  int32_t nitroLevel = 0;
  int32_t helmetLevel = 0;
  int32_t weaponLevel = 0;
  float startHealth = 0.f;
  float speedBreakDelay = 0.f;
  float speedBreakMin = 0.5f;
  float attackDelayModificator = 1.f;
  float attackDamageModificator = 1.f;
  float attackStartDelay = 0.f;
  float attackDelayRandom = 0.f;
  float hitShiftAmount = 5.f;
  float hitDistanceAmount = 5.f;
  float nitroReduceModificator = 1.f;
  // Members are passed by name, so their order here need not match the declarations, but a member
  // left out would stay at its default whatever the data says.
  template <class V>
  void fields(V& v) {
    v("enemyPrefab", enemyPrefab);
    v("startPlaceArrNumb", startPlaceArrNumb);
    v("name", name);
    v("myColor", myColor);
    v("myMaterial", myMaterial);
    v("maxTargetSpeed", maxTargetSpeed);
    v("breakTargetSpeed", breakTargetSpeed);
    v("engineLevel", engineLevel);
    v("nitroLevel", nitroLevel);
    v("helmetLevel", helmetLevel);
    v("weaponLevel", weaponLevel);
    v("startHealth", startHealth);
    v("speedBreakDelay", speedBreakDelay);
    v("speedBreakMin", speedBreakMin);
    v("attackDelayModificator", attackDelayModificator);
    v("attackDamageModificator", attackDamageModificator);
    v("attackStartDelay", attackStartDelay);
    v("attackDelayRandom", attackDelayRandom);
    v("hitShiftAmount", hitShiftAmount);
    v("hitDistanceAmount", hitDistanceAmount);
    v("nitroReduceModificator", nitroReduceModificator);
  }
};

// The numbers start at usable values while carPrefabs starts empty, so a block filled with nothing
// else names no car to spawn.
struct carLevelContainer {
  std::vector<std::string> carPrefabs;
  float carSpawnStartDelay = 0.f;
  float carSpawnDistance = 300.f;
  float carSpeedModifier = 0.5f;
  float carSpeedBackModifier = 0.1f;
  float frontSpawnWeight = 3.f;
  float backSpawnWeight = 2.f;
  float carHitSpeedIncreaseModifier = 3.f;
  float carHitSpeedReduceModifier = 0.3f;
  float carHeadOnPunchDistance = 20.f;
  float carHeadOnPunchTime = 2.f;
  float carHeadOnPunchShift = 4.f;
  float heroHeadOnPunchDistance = 10.f;
  float heroHeadOnPunchTime = 1.f;
  template <class V>
  void fields(V& v) {
    v("carPrefabs", carPrefabs);
    v("carSpawnStartDelay", carSpawnStartDelay);
    v("carSpawnDistance", carSpawnDistance);
    v("carSpeedModifier", carSpeedModifier);
    v("carSpeedBackModifier", carSpeedBackModifier);
    v("frontSpawnWeight", frontSpawnWeight);
    v("backSpawnWeight", backSpawnWeight);
    v("carHitSpeedIncreaseModifier", carHitSpeedIncreaseModifier);
    v("carHitSpeedReduceModifier", carHitSpeedReduceModifier);
    v("carHeadOnPunchDistance", carHeadOnPunchDistance);
    v("carHeadOnPunchTime", carHeadOnPunchTime);
    v("carHeadOnPunchShift", carHeadOnPunchShift);
    v("heroHeadOnPunchDistance", heroHeadOnPunchDistance);
    v("heroHeadOnPunchTime", heroHeadOnPunchTime);
  }
};

// A default-built level has no rivals, no reward and no cars.
struct levelSettingsSO {
  std::string raceName;
  std::string raceDescription;
  int32_t raceMoneyReward = 0;
  std::vector<enemyContainer> levelEnemies;
  bool levelHaveCars = false;
  carLevelContainer myCarsSettings;
  template <class V>
  void fields(V& v) {
    v("raceName", raceName);
    v("raceDescription", raceDescription);
    v("raceMoneyReward", raceMoneyReward);
    // The list is handed over whole; the visitor has to go through the entries and call fields()
    // on each one.
    v("levelEnemies", levelEnemies);
    v("levelHaveCars", levelHaveCars);
    // Visited whatever levelHaveCars says, so a level without cars still carries its traffic
    // numbers and switching the flag does not lose them.
    v("myCarsSettings", myCarsSettings);
  }
};

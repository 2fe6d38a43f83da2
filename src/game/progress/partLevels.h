/*
 * Gives each level of the bike parts, and of the bike itself, its numbers and template names.
 * Engine and wheel levels share one speed record, while nitro, helmet, weapon and bike levels
 * carry values of their own. Every struct has a fields template that passes its members to a
 * visitor by key, so the key strings are the format of the content and must change together with
 * it.
 */
#pragma once
// Per-level tables of the five bike parts and of the bikes. Template fields
// hold the names of templates the content registers.
#include <string>

#include "engine/json/Json.h"

struct heroSpeedContainer {
  float maxSpeed = 0.f;
  float tapSpeedAmount = 0.f;
  float superTapSpeedAmount = 0.f;
  float speedReduce = 0.f;
  float speedIncrease = 0.f;
  template <class V>
  void fields(V& v) {
    v("maxSpeed", maxSpeed);
    v("tapSpeedAmount", tapSpeedAmount);
    v("superTapSpeedAmount", superTapSpeedAmount);
    v("speedReduce", speedReduce);
    v("speedIncrease", speedIncrease);
  }
};

struct engineLevelContainer {
  heroSpeedContainer mySpeed;
  std::string enginePrefab;
  std::string engineUIPrefab;
  template <class V>
  void fields(V& v) {
    // The speed record goes in whole under one key, so its five values are grouped below mySpeed
    // and not mixed with the prefab names.
    v("mySpeed", mySpeed);
    v("enginePrefab", enginePrefab);
    v("engineUIPrefab", engineUIPrefab);
  }
};

struct wheelsLevelContainer {
  heroSpeedContainer mySpeed;
  std::string wheelPrefab;
  std::string wheelUIPrefab;
  template <class V>
  void fields(V& v) {
    v("mySpeed", mySpeed);
    v("wheelPrefab", wheelPrefab);
    v("wheelUIPrefab", wheelUIPrefab);
  }
};

struct nitroLevelContainer {
  float nitroAmount = 0.f;
  // Added to the nitro on a tap, so a burn is written as zero or a negative number: -2 takes a
  // tank of 10 to 8. The settings check rejects anything above 0, in the default record as well as
  // in the level table.
  float nitroReduceTap = 0.f;
  float nitroIncreaseSpeed = 0.f;
  float nitroRaceIncreaseTap = 0.f;
  float nitroRaceDefaultIncrease = 0.f;
  float nitroRaceEnemyIncrease = 0.f;
  float nitroRaceReduceSpeed = 0.f;
  std::string nitroPrefab;
  std::string nitroUIPrefab;
  template <class V>
  void fields(V& v) {
    v("nitroAmount", nitroAmount);
    v("nitroReduceTap", nitroReduceTap);
    v("nitroIncreaseSpeed", nitroIncreaseSpeed);
    v("nitroRaceIncreaseTap", nitroRaceIncreaseTap);
    v("nitroRaceDefaultIncrease", nitroRaceDefaultIncrease);
    v("nitroRaceEnemyIncrease", nitroRaceEnemyIncrease);
    v("nitroRaceReduceSpeed", nitroRaceReduceSpeed);
    v("nitroPrefab", nitroPrefab);
    v("nitroUIPrefab", nitroUIPrefab);
  }
};

struct helmetLevelContainer {
  float health = 0.f;
  std::string helmetPrefab;
  std::string helmetUIPrefab;
  template <class V>
  void fields(V& v) {
    v("health", health);
    v("helmetPrefab", helmetPrefab);
    v("helmetUIPrefab", helmetUIPrefab);
  }
};

struct weaponLevelContainer {
  float damage = 0.f;
  float hitDelay = 0.f;
  std::string weaponDetailPrefab;
  std::string weaponPrefab;
  std::string weaponUIPrefab;
  template <class V>
  void fields(V& v) {
    v("damage", damage);
    v("hitDelay", hitDelay);
    v("weaponDetailPrefab", weaponDetailPrefab);
    v("weaponPrefab", weaponPrefab);
    v("weaponUIPrefab", weaponUIPrefab);
  }
};

struct bikeLevelContainer {
  // Parts that must be fitted to the previous bike before this one unlocks, counted from that
  // bike's own start. With 4 here in entry 1, the fourth part fitted to bike 0 brings bike 1. Zero
  // is allowed and makes the next fitted part unlock it.
  int32_t detailCount = 0;
  float incomeMultiplier = 1.f;
  std::string bikePrefab;
  std::string myIcon;
  template <class V>
  void fields(V& v) {
    v("detailCount", detailCount);
    v("incomeMultiplier", incomeMultiplier);
    v("bikePrefab", bikePrefab);
    v("myIcon", myIcon);
  }
};

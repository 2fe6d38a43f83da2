#pragma once
// The race's feel outside the part tables: the pickups laid along the track,
// the hero's fight, the ride's nitro effects, the traffic's hit reactions and
// the physics race's road marks.
// Each group is a section of the gameplay settings; the content hands the
// values to the race components when it builds a scene. The defaults are the
// shipped values, for settings made in code.
#include <cstdint>
#include <vector>

#include "engine/json/Json.h"

// A kind of nitro pickup group: how many pickups in a row, and its chance.
struct bonusGroupCountainer {
  int32_t bonusCount = 1;
  float weight = 1.f;
  template <class V>
  void fields(V& v) {
    v("bonusCount", bonusCount);
    v("weight", weight);
  }
};

// A kind of money pickup group.
struct moneyGroupCountainer {
  int32_t moneyCount = 1;
  float weight = 1.f;
  template <class V>
  void fields(V& v) {
    v("moneyCount", moneyCount);
    v("weight", weight);
  }
};

struct racePickupsContainer {
  // The first group lies past this distance; each next one 1 to 3 gaps on.
  float bonusStartDistance = 150.f;
  float bonusGroupRandomDistance = 70.f;
  std::vector<bonusGroupCountainer> myNitroGroups{{1, 1.f}, {3, 2.f}, {5, 1.f}};
  float nitroWeight = 1.f;
  float nitroDistanceInsideGroup = 6.f;
  std::vector<moneyGroupCountainer> myMoneyGroups{{3, 1.f}, {5, 2.f}, {8, 1.f}};
  float moneyWeight = 1.4f;
  float moneyDistanceInsideGroup = 4.f;
  // Shares of one lobby payout: a money pickup, and a beaten rival's coins.
  float moneyRewardPrefabIncomeModifier = 1.f;
  float moneyRewardEnemyKillIncomeModifier = 0.5f;
  template <class V>
  void fields(V& v) {
    v("bonusStartDistance", bonusStartDistance);
    v("bonusGroupRandomDistance", bonusGroupRandomDistance);
    v("myNitroGroups", myNitroGroups);
    v("nitroWeight", nitroWeight);
    v("nitroDistanceInsideGroup", nitroDistanceInsideGroup);
    v("myMoneyGroups", myMoneyGroups);
    v("moneyWeight", moneyWeight);
    v("moneyDistanceInsideGroup", moneyDistanceInsideGroup);
    v("moneyRewardPrefabIncomeModifier", moneyRewardPrefabIncomeModifier);
    v("moneyRewardEnemyKillIncomeModifier", moneyRewardEnemyKillIncomeModifier);
  }
};

struct raceFightContainer {
  // The hero's health in a fight before the helmet's bonus.
  float startHealth = 10.f;
  // A rival's kick lands only this close, across and along the track.
  float hitShiftAmount = 4.f;
  float hitDistanceAmount = 5.f;
  // The weapon's hit delay times the modificator, plus the start delay on
  // the first kick, plus a random share up to the random amount.
  float attackDelayModificator = 1.f;
  float attackStartDelay = 0.f;
  float attackDelayRandom = 0.f;
  // A fight starts with the nearest rival closer than this along the track.
  float battleRange = 30.f;
  // No fight in the first seconds after the start.
  float battleBlockTime = 5.f;
  template <class V>
  void fields(V& v) {
    v("startHealth", startHealth);
    v("hitShiftAmount", hitShiftAmount);
    v("hitDistanceAmount", hitDistanceAmount);
    v("attackDelayModificator", attackDelayModificator);
    v("attackStartDelay", attackStartDelay);
    v("attackDelayRandom", attackDelayRandom);
    v("battleRange", battleRange);
    v("battleBlockTime", battleBlockTime);
  }
};

struct raceRideContainer {
  // How quickly the hero's speed follows its target, with and without nitro.
  float accelerationWithNitro = 4.f;
  float accelerationNoNitro = 2.f;
  // A nitro pickup widens the race camera's view to this for this long.
  float nitroCamTime = 4.f;
  float nitroCamFov = 90.f;
  template <class V>
  void fields(V& v) {
    v("accelerationWithNitro", accelerationWithNitro);
    v("accelerationNoNitro", accelerationNoNitro);
    v("nitroCamTime", nitroCamTime);
    v("nitroCamFov", nitroCamFov);
  }
};

// What every level's traffic shares; the cars themselves come with the level.
struct raceTrafficContainer {
  // A car the hero hits changes speed and eases back over this time.
  float carHitTime = 1.f;
  // A car punched away head-on stays parked this long.
  float carParkTime = 5.f;
  // With every car on the road, the next one is tried again after this.
  float carRetryDelay = 2.f;
  template <class V>
  void fields(V& v) {
    v("carHitTime", carHitTime);
    v("carParkTime", carParkTime);
    v("carRetryDelay", carRetryDelay);
  }
};

// The physics race's road marks: a canister lifts the bike's top speed by the
// boost factor for a while; a kerb cuts it by the kerb factor for a shorter while.
struct physicsRaceContainer {
  float boostFactor = 1.35f;
  float boostTime = 2.5f;
  float kerbFactor = 0.55f;
  float kerbTime = 1.2f;
  template <class V>
  void fields(V& v) {
    v("boostFactor", boostFactor);
    v("boostTime", boostTime);
    v("kerbFactor", kerbFactor);
    v("kerbTime", kerbTime);
  }
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Payloads.h"

// The range each number of the save stays in: a read holds a number found
// outside it at the nearer end, and the game's own steps stop at the top, so
// no level or counter arithmetic can overflow.
namespace saveLimits {
inline constexpr int32_t kCounterMax = 1'000'000'000;
inline constexpr int32_t kLevelMax = 1'000'000;
inline constexpr int32_t kPartLevelMax = 1000;
// One step up that stops at `top`.
inline void stepUp(int32_t& v, int32_t top) {
  if (v < top) ++v;
}
}  // namespace saveLimits

// Everything the player has achieved: the content of myData.json, one key per
// field in this order.
class saveData {
 public:
  std::string appVersion = "0.1";
  int32_t startedLevelsCount = 0;
  int32_t completedLevelsCount = 0;
  int32_t failedLevelsCount = 0;
  int32_t mainLevel = 0;
  int32_t money = 20;
  int32_t randomLevel = -1;
  int32_t mainSceneLevel = 0;
  int32_t randomSceneLevel = -1;
  int32_t engineLevel = 1;
  int32_t wheelsLevel = 1;
  int32_t nitroLevel = 1;
  int32_t helmetLevel = 0;
  int32_t weaponLevel = 0;
  int32_t spawnLevel = 0;
  int32_t incomeLevel = 0;
  int32_t mergeDeskLevel = 0;
  int32_t bikeLevel = 0;
  int32_t bikeUpgradesCount = 0;
  int32_t deletedDetailsCount = 0;
  int32_t engineDetailsSpawn = 0;
  int32_t nitroDetailsSpawn = 0;
  int32_t weaponDetailsSpawn = 0;
  int32_t wheelsDetailsSpawn = 0;
  int32_t helmetDetailsSpawn = 0;
  bool mergeTutor = false;
  bool drop1Tutor = false;
  bool drop2Tutor = false;
  bool swipeTutor = false;
  bool spawnTutor = false;
  bool showTrash = false;
  bool raceIsActive = false;
  std::vector<doubleInt> myCells = std::vector<doubleInt>(6);
  // The wall clock (seconds since 1970) when the game last saved while the
  // player was there: what time away is counted from. 0 when unknown (a file
  // from before it was kept).
  int64_t lastSeenTime = 0;

  // The keys of a file, the last one optional (older files end at myCells).
  static constexpr int kKeyCount = 34;

  // Record defaults.
  saveData() = default;
  // First-start values.
  saveData(int32_t wheels, int32_t nitro, int32_t engine, int32_t helmet, int32_t weapon, int32_t startMoney)
      : money(startMoney),
        engineLevel(engine),
        wheelsLevel(wheels),
        nitroLevel(nitro),
        helmetLevel(helmet),
        weaponLevel(weapon) {}

  template <class V>
  void fields(V& v) {
    v("appVersion", appVersion);
    v("startedLevelsCount", startedLevelsCount);
    v("completedLevelsCount", completedLevelsCount);
    v("failedLevelsCount", failedLevelsCount);
    v("mainLevel", mainLevel);
    v("money", money);
    v("randomLevel", randomLevel);
    v("mainSceneLevel", mainSceneLevel);
    v("randomSceneLevel", randomSceneLevel);
    v("engineLevel", engineLevel);
    v("wheelsLevel", wheelsLevel);
    v("nitroLevel", nitroLevel);
    v("helmetLevel", helmetLevel);
    v("weaponLevel", weaponLevel);
    v("spawnLevel", spawnLevel);
    v("incomeLevel", incomeLevel);
    v("mergeDeskLevel", mergeDeskLevel);
    v("bikeLevel", bikeLevel);
    v("bikeUpgradesCount", bikeUpgradesCount);
    v("deletedDetailsCount", deletedDetailsCount);
    v("engineDetailsSpawn", engineDetailsSpawn);
    v("nitroDetailsSpawn", nitroDetailsSpawn);
    v("weaponDetailsSpawn", weaponDetailsSpawn);
    v("wheelsDetailsSpawn", wheelsDetailsSpawn);
    v("helmetDetailsSpawn", helmetDetailsSpawn);
    v("mergeTutor", mergeTutor);
    v("drop1Tutor", drop1Tutor);
    v("drop2Tutor", drop2Tutor);
    v("swipeTutor", swipeTutor);
    v("spawnTutor", spawnTutor);
    v("showTrash", showTrash);
    v("raceIsActive", raceIsActive);
    v("myCells", myCells);
    v.optional("lastSeenTime", lastSeenTime);
  }
};

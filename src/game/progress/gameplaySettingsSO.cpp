/*
 * Turns a level number into a price, a part's numbers, a race level, a spawned detail or a prefab
 * name, from the curves and tables in the settings. The table getters hold a level past the end at
 * the last entry, while prefabOf throws on one, so its level has to go through CheckLevelByType
 * first. The settings stay unchanged, but GetDetailByLevel can advance the shared random
 * generator.
 */
#include "game/progress/gameplaySettingsSO.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "game/progress/money.h"

namespace {
// base × geom^level + ar × level, in single precision as the designers tuned it.
int32_t growth(float base, float geom, float ar, int32_t level) {
  // Level 0 gives the base itself, since geom to the power 0 is 1. With base 100, geom 1.5 and ar
  // 10, level 2 gives 20 + 100 × 2.25 = 245.
  float l = static_cast<float>(level);
  return money::round(ar * l + base * std::pow(geom, l));
}

template <class T>
const T& clampedAt(const std::vector<T>& table, int32_t L) {
  // The table needs at least one entry: an empty one would ask std::clamp for the range 0 to -1,
  // which it does not allow. With 5 entries, level 9 reads entry 4.
  auto n = static_cast<int32_t>(table.size());
  return table[static_cast<size_t>(std::clamp(L, 0, n - 1))];
}
}  // namespace

int32_t gameplaySettingsSO::GetIncomePrice(int32_t level) const {
  return growth(incomePrice, incomeGeomCoef, incomeArCoef, level);
}

int32_t gameplaySettingsSO::GetSpawnPrice(int32_t level) const {
  return growth(spawnPrice, spawnGeomCoef, spawnArCoef, level);
}

int32_t gameplaySettingsSO::GetIncomeByLevel(int32_t level) const {
  return growth(rewardPrice, rewardGeomCoef, rewardArCoef, level);
}

heroSpeedContainer gameplaySettingsSO::GetEngineSpeedByLevel(int32_t L) const {
  return L < 0 ? heroSpeedContainer{} : clampedAt(myEngineLevels, L).mySpeed;
}

heroSpeedContainer gameplaySettingsSO::GetWheelSpeedByLevel(int32_t L) const {
  return L < 0 ? heroSpeedContainer{} : clampedAt(myWheelsLevels, L).mySpeed;
}

const nitroLevelContainer& gameplaySettingsSO::GetNitroByLevel(int32_t L) const {
  return L < 0 ? defaultNitro : clampedAt(myNitroLevels, L);
}

helmetLevelContainer gameplaySettingsSO::GetHelmetByLevel(int32_t L) const {
  // Returned by value because the negative case builds a temporary, which a reference could not
  // outlive.
  return L < 0 ? helmetLevelContainer{} : clampedAt(myHelmetLevels, L);
}

const weaponLevelContainer& gameplaySettingsSO::GetWeaponByLevel(int32_t L) const {
  return L < 0 ? defaultWeapon : clampedAt(myWeaponLevels, L);
}

const bikeLevelContainer& gameplaySettingsSO::GetBikeByLevel(int32_t L) const {
  return clampedAt(heroBikeLevelsDetailsNumber, L);
}

const levelSettingsSO& gameplaySettingsSO::GetCurrentLevel(int32_t raceNumber, bool isRandom) const {
  return *clampedAt(isRandom ? randomRaceLevels : mainRaceLevels, raceNumber);
}

detailContainer gameplaySettingsSO::GetDetailByLevel(int32_t level) const {
  const mergeSettingsSO& m = *mergeSettings;
  auto count = static_cast<int32_t>(m.detailList.size());
  if (level < 0) level = 0;  // a spawn count never goes below zero
  if (level < count) return m.detailList[static_cast<size_t>(level)];
  if (m.myFinishType == FinishType::random) {
    // Without a shared generator the seed comes from the level alone, so the same level draws the
    // same detail each time.
    eng::Random fallback(static_cast<uint64_t>(level) + 1);
    eng::Random& rng = random ? *random : fallback;
    int i = rng.range(0, static_cast<int>(m.randomDetails.size()));
    return detailContainer(m.randomDetails[static_cast<size_t>(i)], 1);
  }
  // Past the list, levels cycle through the entries from s to the end. With count 10 and s 4,
  // level 10 gives entry 4 and level 17 gives 4 + 7 % 6 = 5. The start must lie below count, or
  // the modulus is not positive.
  int32_t s = m.loopStartNumber;
  return m.detailList[static_cast<size_t>(s + (level - count) % (count - s))];
}

namespace {
int32_t tableSize(const gameplaySettingsSO& g, DetailType type) {
  switch (type) {
    case DetailType::wheel: return static_cast<int32_t>(g.myWheelsLevels.size());
    case DetailType::nitro: return static_cast<int32_t>(g.myNitroLevels.size());
    case DetailType::engine: return static_cast<int32_t>(g.myEngineLevels.size());
    case DetailType::helmet: return static_cast<int32_t>(g.myHelmetLevels.size());
    case DetailType::weapon: return static_cast<int32_t>(g.myWeaponLevels.size());
  }
  // Tells an unknown kind apart from an empty table, which gives 0.
  return -1;
}
}  // namespace

void gameplaySettingsSO::CheckLevelByType(int32_t& level, DetailType type) const {
  int32_t n = tableSize(*this, type);
  // An unknown kind has no upper bound. An empty table gives -1 here, which the next check lifts
  // to 0.
  if (n >= 0 && level >= n) level = n - 1;
  if (level < 0) level = 0;
}

int32_t gameplaySettingsSO::GetDetailsAmountByType(DetailType type) const { return tableSize(*this, type); }

// A negative level throws too, as the cast to size_t makes it huge.
std::string gameplaySettingsSO::prefabOf(DetailType type, int32_t level, bool ui) const {
  // The level is the caller's to clamp (CheckLevelByType); past the table is a fault.
  auto at = [level](const auto& table) -> const auto& { return table.at(static_cast<size_t>(level)); };
  switch (type) {
    case DetailType::wheel: return ui ? at(myWheelsLevels).wheelUIPrefab : at(myWheelsLevels).wheelPrefab;
    case DetailType::nitro: return ui ? at(myNitroLevels).nitroUIPrefab : at(myNitroLevels).nitroPrefab;
    case DetailType::engine: return ui ? at(myEngineLevels).engineUIPrefab : at(myEngineLevels).enginePrefab;
    case DetailType::helmet: return ui ? at(myHelmetLevels).helmetUIPrefab : at(myHelmetLevels).helmetPrefab;
    case DetailType::weapon: return ui ? at(myWeaponLevels).weaponUIPrefab : at(myWeaponLevels).weaponDetailPrefab;
  }
  return "";
}

std::string gameplaySettingsSO::GetDetailPrefabByTypeAndLevel(DetailType type, int32_t level) const {
  return prefabOf(type, level, false);
}

std::string gameplaySettingsSO::GetDetailUIPrefabByTypeAndLevel(DetailType type, int32_t level) const {
  return prefabOf(type, level, true);
}

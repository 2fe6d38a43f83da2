/*
 * Checks settings values after they are parsed, and throws a SettingsError at the first field that
 * breaks a rule, so one run reports one problem. The public functions each build a small helper
 * that remembers the asset's name, then walk the fields from plain tables to rules that tie two
 * fields together. They change nothing and keep no state between calls. Later checks lean on
 * earlier ones: a list is known to be non-empty before its last index is worked out, and a level
 * is known to reach its lower end before it is compared with an unsigned table size.
 */
#include "game/progress/settingsChecks.h"

#include <cmath>

#include "game/progress/saveDebugSO.h"
#include "game/progress/settingsLoader.h"

namespace settingsChecks {

namespace {

// Pairs the asset's name with the wording of a failure, so a check only names its field. With
// shown "a.json", a spawnPrice of -1 gives "a.json: field spawnPrice: must not be negative".
class Fields {
 public:
  explicit Fields(const std::string& shown) : shown_(shown) {}
  // Being noreturn, it lets callers use a value right after its check without an else branch;
  // whatever follows a failed check is not run.
  [[noreturn]] void fail(const std::string& field, const std::string& why) const {
    throw SettingsError(shown_ + ": field " + field + ": " + why);
  }
  template <class Table>
  void notEmpty(const Table& t, const std::string& field) const {
    if (t.empty()) fail(field, "must not be empty");
  }
  // Takes a double so that one check serves integer fields such as startMoney as well as float
  // ones; 0 passes.
  void notNegative(double v, const std::string& field) const {
    if (v < 0) fail(field, "must not be negative");
  }
  // `because`, when given, says what the number does.
  void positive(double v, const std::string& field, const std::string& because = "") const {
    // Written as "not above 0" instead of "0 or below" so that a NaN, for which both comparisons
    // are false, is refused too.
    if (!(v > 0)) fail(field, because.empty() ? "must be above 0" : "must be above 0 (" + because + ")");
  }
  // Both ends are allowed. The negated form refuses a NaN, as in positive().
  void share(double v, const std::string& field) const {
    if (!(v >= 0 && v <= 1)) fail(field, "must lie in 0..1");
  }

 private:
  // A reference, not a copy: the string must outlive this object. The functions below meet that by
  // passing their own `shown` parameter to a local or a temporary.
  const std::string& shown_;
};

// Builds the path of a list entry as messages show it, counted from 0: at("detailList", 2) gives
// "detailList[2]".
std::string at(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// The enum can hold a number outside its named kinds, so the raw value is compared. The messages
// in merge() spell the range out as 0..4 and have to be changed along with kDetailTypeCount.
bool validType(DetailType t) {
  auto v = static_cast<int32_t>(t);
  return v >= 0 && v < gameData::kDetailTypeCount;
}

// Needs at least one scene name per level. A longer list is fine, but its surplus names must be
// filled in as well: 3 levels with 5 names pass only when all 5 are non-empty.
void sceneNames(const Fields& f, const std::vector<std::string>& names, const char* field, size_t levels,
                const char* levelField) {
  if (names.size() < levels)
    f.fail(field, "has " + std::to_string(names.size()) + " scene names for the " + std::to_string(levels) +
                      " levels of " + levelField);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].empty()) f.fail(at(field, i), "must name a scene");
}

// Desk sizes are stored as floats, so the range is tested first and wholeness after it. 10 x 10
// passes, 10.5 fails on the upper end, and 2.5 lies in range but fails as not whole.
void deskSizes(const Fields& f, const std::vector<mergeDeskContainer>& desks) {
  const auto side = static_cast<float>(settingsLoader::kMaxDeskSide);
  for (size_t i = 0; i < desks.size(); ++i) {
    eng::Vec2 s = desks[i].size;
    std::string field = at("mergeDeskLevelSettings", i);
    if (s.x < 1.f || s.y < 1.f) f.fail(field + ".size", "a desk needs at least 1 x 1 cells");
    if (s.x > side || s.y > side)
      f.fail(field + ".size", "a desk has at most " + std::to_string(settingsLoader::kMaxDeskSide) + " cells a side");
    // A NaN slips through the two range tests above, because its comparisons are false, and is
    // stopped here since it differs from its own floor.
    if (s.x != std::floor(s.x) || s.y != std::floor(s.y)) f.fail(field + ".size", "a desk has whole cells");
    f.notNegative(desks[i].price, field + ".price");
  }
}

// A pickup group kind lays at least one pickup, and its chance is a weight.
template <class Group, class Count>
void pickupGroups(const Fields& f, const std::vector<Group>& groups, Count count, const std::string& field) {
  f.notEmpty(groups, field);
  for (size_t i = 0; i < groups.size(); ++i) {
    // `count` is a pointer to member, so the same loop reads bonusCount from nitro groups and
    // moneyCount from money groups.
    if (groups[i].*count < 1) f.fail(at(field, i), "a group lays at least 1 pickup");
    f.notNegative(groups[i].weight, at(field, i) + ".weight");
  }
}

// Distances, spacings and durations of the race's feel: a zero spacing would
// stack a group's pickups on one spot, a zero reach or range would leave no
// fight, a zero time would end an effect before its first frame.
void raceTuning(const Fields& f, const gameplaySettingsSO& gs) {
  const racePickupsContainer& p = gs.racePickups;
  const raceFightContainer& fight = gs.raceFight;
  const raceRideContainer& ride = gs.raceRide;
  const raceTrafficContainer& traffic = gs.raceTraffic;
  // One row of the table below: the name shown in a message, the value copied from the settings,
  // and whether 0 is allowed.
  struct knob {
    const char* field;
    float value;
    bool zeroPlays;  // else it must be above 0
  };
  // A new number in these groups is checked only once it has a row here. The field text is typed
  // by hand and used just for the message, so a renamed field needs its row changed too.
  const knob knobs[] = {
      {"racePickups.bonusStartDistance", p.bonusStartDistance, true},
      {"racePickups.bonusGroupRandomDistance", p.bonusGroupRandomDistance, false},
      {"racePickups.nitroWeight", p.nitroWeight, true},
      {"racePickups.moneyWeight", p.moneyWeight, true},
      {"racePickups.nitroDistanceInsideGroup", p.nitroDistanceInsideGroup, false},
      {"racePickups.moneyDistanceInsideGroup", p.moneyDistanceInsideGroup, false},
      {"racePickups.moneyRewardPrefabIncomeModifier", p.moneyRewardPrefabIncomeModifier, true},
      {"racePickups.moneyRewardEnemyKillIncomeModifier", p.moneyRewardEnemyKillIncomeModifier, true},
      {"raceFight.startHealth", fight.startHealth, false},
      {"raceFight.hitShiftAmount", fight.hitShiftAmount, false},
      {"raceFight.hitDistanceAmount", fight.hitDistanceAmount, false},
      {"raceFight.attackDelayModificator", fight.attackDelayModificator, false},
      {"raceFight.attackStartDelay", fight.attackStartDelay, true},
      {"raceFight.attackDelayRandom", fight.attackDelayRandom, true},
      {"raceFight.battleRange", fight.battleRange, false},
      {"raceFight.battleBlockTime", fight.battleBlockTime, true},
      {"raceRide.accelerationWithNitro", ride.accelerationWithNitro, false},
      {"raceRide.accelerationNoNitro", ride.accelerationNoNitro, false},
      {"raceRide.nitroCamTime", ride.nitroCamTime, false},
      {"raceTraffic.carHitTime", traffic.carHitTime, false},
      {"raceTraffic.carParkTime", traffic.carParkTime, true},
      {"raceTraffic.carRetryDelay", traffic.carRetryDelay, false},
      {"physicsRace.boostFactor", gs.physicsRace.boostFactor, false},
      {"physicsRace.boostTime", gs.physicsRace.boostTime, true},
      {"physicsRace.kerbFactor", gs.physicsRace.kerbFactor, false},
      {"physicsRace.kerbTime", gs.physicsRace.kerbTime, true},
  };
  for (const knob& k : knobs) {
    if (k.zeroPlays)
      f.notNegative(k.value, k.field);
    else
      f.positive(k.value, k.field);
  }
  pickupGroups(f, p.myNitroGroups, &bonusGroupCountainer::bonusCount, "racePickups.myNitroGroups");
  pickupGroups(f, p.myMoneyGroups, &moneyGroupCountainer::moneyCount, "racePickups.myMoneyGroups");
  // Both ends are excluded, and the negated form also refuses a NaN.
  if (!(ride.nitroCamFov > 0.f && ride.nitroCamFov < 180.f))
    f.fail("raceRide.nitroCamFov", "must lie above 0 and below 180 (degrees of view)");
}

}  // namespace

// Works on the gameplay asset alone: the assets it names need not be loaded yet, since only the
// lengths of the level lists are used. The loader relies on this and calls it before it reads
// those files.
void gameplay(const gameplaySettingsSO& gs, const std::string& shown) {
  static const std::string kGrowth = "prices are multiplied by it once per level";
  Fields f(shown);
  f.notEmpty(gs.myEngineLevels, "myEngineLevels");
  f.notEmpty(gs.myWheelsLevels, "myWheelsLevels");
  f.notEmpty(gs.myNitroLevels, "myNitroLevels");
  f.notEmpty(gs.myHelmetLevels, "myHelmetLevels");
  f.notEmpty(gs.myWeaponLevels, "myWeaponLevels");
  f.notEmpty(gs.heroBikeLevelsDetailsNumber, "heroBikeLevelsDetailsNumber");
  f.notEmpty(gs.mainRaceLevels, "mainRaceLevels");
  f.notEmpty(gs.randomRaceLevels, "randomRaceLevels");
  f.notEmpty(gs.mainSceneLevels, "mainSceneLevels");
  f.notEmpty(gs.randomSceneLevels, "randomSceneLevels");
  f.notEmpty(gs.raceMoneyRewardPlaceModifier, "raceMoneyRewardPlaceModifier");
  f.notEmpty(gs.raceMoneyRewardDetailCountModifier, "raceMoneyRewardDetailCountModifier");
  for (size_t i = 0; i < gs.heroBikeLevelsDetailsNumber.size(); ++i)
    f.notNegative(gs.heroBikeLevelsDetailsNumber[i].detailCount, at("heroBikeLevelsDetailsNumber", i) + ".detailCount");
  // A lobby tap adds this to the nitro: a tap that filled the tank would leave
  // the nitro gauge and its burn meaningless.
  auto burns = [&f](const nitroLevelContainer& n, const std::string& field) {
    // The value is added to the nitro, so a burn is written as a negative number; 0 passes and
    // means a tap costs nothing.
    if (n.nitroReduceTap > 0.f) f.fail(field + ".nitroReduceTap", "must not be above 0 (a tap burns nitro)");
  };
  burns(gs.defaultNitro, "defaultNitro");
  for (size_t i = 0; i < gs.myNitroLevels.size(); ++i) burns(gs.myNitroLevels[i], at("myNitroLevels", i));
  f.notNegative(gs.incomePrice, "incomePrice");
  f.notNegative(gs.spawnPrice, "spawnPrice");
  f.notNegative(gs.rewardPrice, "rewardPrice");
  // A factor of 1 keeps prices flat and one below 1 lowers them, both allowed; 0 would turn the
  // price to nothing after one level.
  f.positive(gs.incomeGeomCoef, "incomeGeomCoef", kGrowth);
  f.positive(gs.spawnGeomCoef, "spawnGeomCoef", kGrowth);
  f.positive(gs.rewardGeomCoef, "rewardGeomCoef", kGrowth);
  f.notNegative(gs.awayEarningsMinSeconds, "awayEarningsMinSeconds");
  // The minimum is already known not to be negative, so this keeps the cap from being negative
  // too. Equal values pass: with a minimum of 60, a cap of 60 is accepted and 59 is not.
  if (gs.awayEarningsCapSeconds < gs.awayEarningsMinSeconds)
    f.fail("awayEarningsCapSeconds", "must not be below awayEarningsMinSeconds");
  f.share(gs.lobbyMinSpeedCoef, "lobbyMinSpeedCoef");
  f.share(gs.lobbyMinSpeedStartMaxCoef, "lobbyMinSpeedStartMaxCoef");
  f.notNegative(gs.lobbyCamFovWidening, "lobbyCamFovWidening");
  raceTuning(f, gs);
  // Compares scene names with race levels by count, main with main and random with random, so a
  // level added to one list needs a scene name in its partner.
  sceneNames(f, gs.mainSceneLevels, "mainSceneLevels", gs.mainRaceLevels.size(), "mainRaceLevels");
  sceneNames(f, gs.randomSceneLevels, "randomSceneLevels", gs.randomRaceLevels.size(), "randomRaceLevels");
}

void merge(const mergeSettingsSO& m, const std::string& shown) {
  Fields f(shown);
  f.notEmpty(m.detailList, "detailList");
  f.notEmpty(m.mergeDeskLevelSettings, "mergeDeskLevelSettings");
  for (size_t i = 0; i < m.detailList.size(); ++i) {
    if (!validType(m.detailList[i].myType)) f.fail(at("detailList", i) + ".myType", "not a part kind (0..4)");
    f.notNegative(m.detailList[i].myLevel, at("detailList", i) + ".myLevel");
  }
  // Checked even when the finish type is loop and the list may be empty, so a bad entry is
  // reported before someone switches to random.
  for (size_t i = 0; i < m.randomDetails.size(); ++i)
    if (!validType(m.randomDetails[i])) f.fail(at("randomDetails", i), "not a part kind (0..4)");
  // At least 1 here, because an empty detailList has already thrown; the range in the message
  // below therefore never reads "0..-1". With 4 entries, a loopStartNumber of 3 passes and 4
  // fails.
  auto n = static_cast<int32_t>(m.detailList.size());
  if (m.myFinishType == FinishType::loop && (m.loopStartNumber < 0 || m.loopStartNumber >= n))
    f.fail("loopStartNumber", "must lie in 0.." + std::to_string(n - 1) + " to loop the spawn list");
  if (m.myFinishType == FinishType::random && m.randomDetails.empty())
    f.fail("randomDetails", "must not be empty when myFinishType is random");
  // The two rules above each apply to one finish type, so an unknown number passes both and is
  // caught here.
  if (m.myFinishType != FinishType::loop && m.myFinishType != FinishType::random)
    f.fail("myFinishType", "must be 0 (loop) or 1 (random)");
  deskSizes(f, m.mergeDeskLevelSettings);
}

// Holds the rules a level can be judged by on its own; the one that needs the gameplay settings is
// in levelRiders().
void level(const levelSettingsSO& l, const std::string& shown) {
  Fields f(shown);
  f.notNegative(l.raceMoneyReward, "raceMoneyReward");
  if (l.levelEnemies.empty()) f.fail("levelEnemies", "a race needs at least one rival");
}

void levelRiders(const levelSettingsSO& l, const std::string& shown, size_t placeRewards) {
  // The hero is not in levelEnemies, hence the 1 added. With 3 place rewards, 2 rivals make 3
  // riders and pass, while 3 rivals make 4 and fail. More rewards than riders is fine.
  const size_t riders = l.levelEnemies.size() + 1;
  if (riders <= placeRewards) return;
  Fields(shown).fail("levelEnemies", std::to_string(riders) + " riders race (the hero and " +
                                         std::to_string(riders - 1) + " rivals) but raceMoneyRewardPlaceModifier pays " +
                                         std::to_string(placeRewards) + " places");
}

void saveDebug(const saveDebugSO& d, const gameplaySettingsSO* gs, const std::string& shown) {
  Fields f(shown);
  f.notNegative(d.startMoney, "startMoney");
  // One row per part: its start level, the lowest level allowed, and the length and name of the
  // table it indexes.
  struct start {
    const char* field;
    int32_t level, lowest;
    size_t table;
    const char* tableField;
  };
  // With `gs` null the table lengths are set to 0 merely as filler; the upper check below is
  // skipped then.
  const start starts[] = {
      {"startEngineLevel", d.startEngineLevel, 0, gs ? gs->myEngineLevels.size() : 0, "myEngineLevels"},
      {"startWheelLevel", d.startWheelLevel, 0, gs ? gs->myWheelsLevels.size() : 0, "myWheelsLevels"},
      {"startNitroLevel", d.startNitroLevel, 0, gs ? gs->myNitroLevels.size() : 0, "myNitroLevels"},
      // No helmet or weapon at all is a start too.
      {"startHelmetLevel", d.startHelmetLevel, -1, gs ? gs->myHelmetLevels.size() : 0, "myHelmetLevels"},
      {"startWeaponLevel", d.startWeaponLevel, -1, gs ? gs->myWeaponLevels.size() : 0, "myWeaponLevels"},
  };
  for (const start& s : starts) {
    // Has to come before the upper check: a level of -2 would give -1 there, which becomes a huge
    // number when cast to size_t and would be reported as past the table.
    if (s.level < s.lowest) f.fail(s.field, "must be at least " + std::to_string(s.lowest));
    // Comparing level + 1 with the length lets -1 (no part) become 0 and pass. For a table of 5
    // levels, 4 gives 5 and passes, 5 gives 6 and fails.
    if (gs && static_cast<size_t>(s.level + 1) > s.table)
      f.fail(s.field, "is past the last level of " + std::string(s.tableField) + " (" + std::to_string(s.table) +
                          " levels, counted from 0)");
  }
}

}  // namespace settingsChecks

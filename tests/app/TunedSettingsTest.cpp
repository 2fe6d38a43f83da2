// The designer knobs of the gameplay settings reach the real game scene: the
// shipped assets are copied, a few knobs are turned, and the scene built from
// the copy lays, fights and rides by the turned values.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RaceScenario.h"
#include "engine/core/GameObject.h"
#include "game/core/levelManager.h"
#include "game/lobby/lobbySystem.h"
#include "game/race/raceTrackSystem.h"

namespace {

class TunedSettings : public RaceScenario {
 protected:
  void SetUp() override {
    RaceScenario::SetUp();
    // Inside the test's data folder, which goes with the test.
    dir = std::filesystem::path(platform.persistentDataPath()) / "tunedAssets";
    std::filesystem::copy(MOTOMERGE_ASSETS, dir, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = dir / "gameplaySettings.json";
    eng::Json j;
    {
      std::ifstream in(file);
      j = eng::Json::parse(in);
    }
    // Every value differs from the shipped one.
    eng::Json& p = j["racePickups"];
    p["myNitroGroups"] = eng::Json::array({eng::Json{{"bonusCount", 2}, {"weight", 1.0}}});
    p["myMoneyGroups"] = eng::Json::array({eng::Json{{"moneyCount", 4}, {"weight", 1.0}}});
    p["nitroDistanceInsideGroup"] = 9.0;
    p["moneyDistanceInsideGroup"] = 2.5;
    p["moneyRewardEnemyKillIncomeModifier"] = 0.75;
    j["raceFight"]["battleRange"] = 12.0;
    j["raceFight"]["hitDistanceAmount"] = 3.5;
    j["raceRide"]["nitroCamFov"] = 75.0;
    j["raceTraffic"]["carParkTime"] = 2.0;
    j["lobbyMinSpeedCoef"] = 0.5;
    std::ofstream(file) << j.dump(2);
    assets = content::readAssets(dir.string(), log);
    ASSERT_TRUE(assets.gameplay);
  }

  // The pickups as laid, in runs of one kind. A group starts at least the
  // group gap (70) after the last one started, so its first pickup lies more
  // than half that gap past the last one's end; inside a group they lie closer.
  struct run {
    std::string kind;
    std::vector<float> spacings;
  };
  std::vector<run> laidRuns() const {
    const float apartGroups = 0.5f * assets.gameplay->racePickups.bonusGroupRandomDistance;
    std::vector<run> runs;
    const eng::GameObject* last = nullptr;
    for (const eng::GameObject* p : race->myTrackSystem->bonuseList) {
      const float apart = last ? glm::length(p->transform().position() - last->transform().position()) : 0.f;
      if (!last || last->name() != p->name() || apart >= apartGroups)
        runs.push_back({p->name(), {}});
      else
        runs.back().spacings.push_back(apart);
      last = p;
    }
    return runs;
  }

  std::filesystem::path dir;
};

TEST_F(TunedSettings, TheRaceLaysItsPickupsByTheTurnedGroupsAndSpacings) {
  boot();
  openTapPhase();  // the race button lays the pickups
  const std::vector<run> runs = laidRuns();
  ASSERT_GE(runs.size(), 4u) << "a main race track holds several groups";
  int nitro = 0, money = 0;
  for (const run& r : runs) {
    SCOPED_TRACE(r.kind);
    const bool isNitro = r.kind == race->myTrackSystem->nitroPrefab;
    ASSERT_TRUE(isNitro || r.kind == race->myTrackSystem->moneyPrefab);
    (isNitro ? nitro : money)++;
    EXPECT_EQ(r.spacings.size() + 1, isNitro ? 2u : 4u) << "pickups in the group";
    for (float s : r.spacings) EXPECT_NEAR(s, isNitro ? 9.f : 2.5f, 1e-2f);
  }
  EXPECT_GT(nitro, 0);
  EXPECT_GT(money, 0);
}

TEST_F(TunedSettings, TheFightTheRideTheTrafficAndTheLobbyTakeTheTurnedValues) {
  boot();
  const heroRaceSystem& h = hero();
  const raceTrackSystem& track = *race->myTrackSystem;
  auto lms = engine->findComponents<levelManager>(true);
  ASSERT_EQ(lms.size(), 1u);
  const lobbySystem& lobby = *lms.front()->myLobby;
  struct Case {
    const char* what;
    float got, want;
  };
  const Case cases[] = {
      {"fight reach", h.fight.battleRange, 12.f},
      {"kick reach along the track", h.fight.hitDistanceAmount, 3.5f},
      {"nitro camera view", h.ride.nitroCamFov, 75.f},
      {"parked car", track.traffic.carParkTime, 2.f},
      {"beaten rival's coins", track.GetMoneyRewardEnemyKillIncomeModifier(), 0.75f},
      {"lobby speed floor", lobby.MinSpeed(), 0.5f * lobby.SpeedCap()},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
  EXPECT_GT(lobby.SpeedCap(), 0.f);
}

}  // namespace

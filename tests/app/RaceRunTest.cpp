// A whole race in the real game scene, played through the input a finger
// gives: the race button, the skipped ready orbit, the tap phase, steering,
// the nitro running out and refilled by taps, and the finish with the place
// the distances give.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "GameScenario.h"
#include "game/core/levelManager.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"

namespace {

class RaceRun : public GameScenario {
 protected:
  void boot() {
    preset(raceOpenSave());
    loadGame();
    auto races = engine->findComponents<raceSystem>(true);
    ASSERT_EQ(races.size(), 1u);
    race = races.front();
  }
  // Steps frames until `done` holds or `seconds` of game time pass.
  bool waitUntil(float seconds, const std::function<bool()>& done) {
    for (float t = 0.f; t < seconds; t += kDt) {
      if (done()) return true;
      engine->frame(kDt);
    }
    return done();
  }
  bool in(raceSystem::State s) const { return race->myState == s; }
  heroRaceSystem& hero() const { return *race->myHeroSystem; }

  raceSystem* race = nullptr;
};

TEST_F(RaceRun, FromTheRaceButtonToTheFinishLine) {
  boot();
  line("wait 1");
  line("click raceButton");
  ASSERT_TRUE(waitUntil(3.f, [this] { return in(raceSystem::State::ready); })) << "the race button opens the race";

  // A touch skips the ready orbit a moment later.
  line("wait 0.5");
  line("tap 270 480");
  ASSERT_TRUE(waitUntil(1.f, [this] { return in(raceSystem::State::speedTap); }));

  // Taps build the start speed.
  for (int i = 0; i < 12; ++i) {
    line("tap 270 480");
    line("wait 0.1");
  }
  EXPECT_GT(race->tapSpeedProg, 0.3f);
  ASSERT_TRUE(waitUntil(5.f, [this] { return in(raceSystem::State::race); }));
  EXPECT_NEAR(hero().startMoveSpeed, race->StartSpeed(), 1e-3f) << "the race starts at the tap phase's speed";
  EXPECT_GT(hero().startMoveSpeed, raceSystem::kNoTapStartSpeed);

  // A drag to the right moves the hero right, never past the road's reach.
  const float before = hero().shift;
  line("down 200 300");
  for (int x = 200; x <= 520; x += 16) line("move " + std::to_string(x) + " 300");
  line("wait 0.5");
  line("up 520 300");
  EXPECT_GT(hero().shift, before + 0.5f);
  EXPECT_LE(std::fabs(hero().shift), race->trackWidth + 2.f + 1e-3f);

  // The nitro runs dry while riding; taps then fill it back.
  ASSERT_TRUE(waitUntil(30.f, [this] { return hero().noNitro || in(raceSystem::State::finish); }));
  if (!in(raceSystem::State::finish)) {
    EXPECT_GE(race->noNitroCount, 1);
    const float empty = hero().curNitro;
    for (int i = 0; i < 6; ++i) {
      line("tap 270 480");
      line("wait 0.05");
    }
    EXPECT_GT(hero().curNitro, empty) << "refill taps add nitro";
  }

  // To the line: the place is the number of rivals ahead on distance.
  ASSERT_TRUE(waitUntil(180.f, [this] { return in(raceSystem::State::finish); })) << "the hero reaches the finish";
  EXPECT_GE(hero().distance, race->GetFinishDistance());
  int ahead = 0;
  for (const enemyView* v : race->GetEnemies()) ahead += v->distance >= hero().distance;
  EXPECT_EQ(race->GetPlayerPlace(), ahead);
}

}  // namespace

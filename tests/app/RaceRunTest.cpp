// A whole race in the real game scene, played through the input a finger
// gives: the race button, the skipped ready orbit, the tap phase, steering,
// the nitro running out and refilled by taps, and the finish with the place
// the distances give.
#include <algorithm>
#include <cmath>
#include <string>

#include "RaceScenario.h"
#include "game/core/eventManager.h"
#include "game/core/sceneStart.h"
#include "game/race/enemyView.h"

namespace {

using RaceRun = RaceScenario;

TEST_F(RaceRun, FromTheRaceButtonToTheFinishLine) {
  boot();
  // The race button, then a touch that skips the ready orbit a moment later.
  openTapPhase();

  // Taps build the start speed.
  tapStart(12);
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

TEST_F(RaceRun, ABeatenRivalIsNotFoughtAgain) {
  boot();
  startRace();
  ASSERT_TRUE(waitUntil(10.f, [this] { return !hero().blockBattle; })) << "fights open a while into the race";
  // The hero drops back beside the first rival.
  hero().distance = race->GetEnemies().front()->distance + 5.f;
  ASSERT_TRUE(waitUntil(1.f, [this] { return hero().inBattle; })) << "a rival close by is fought";
  const int beaten = hero().enemyNumber;
  enemyView& rival = *race->GetEnemies()[static_cast<size_t>(beaten)];
  rival.GetHit(1e6f, rival.shift, rival.distance);  // a kick that ends the fight
  ASSERT_TRUE(rival.IsBeaten());
  for (float t = 0.f; t < 1.f; t += kDt) {
    engine->frame(kDt);
    ASSERT_FALSE(hero().inBattle && hero().enemyNumber == beaten)
        << "fighting the beaten rival again " << t << " s after the win";
  }
  EXPECT_TRUE(rival.noNitro) << "the beaten rival drops out of the fight for good";
}

TEST_F(RaceRun, TheBackButtonLeavesWithOneFade) {
  boot();
  startRace();
  struct Fades {
    int count = 0;
    void seen(const std::any&) { ++count; }
  } fades;
  engine->findComponents<sceneStart>(true).front()->hub()->UpdateListeners(
      true, EventTypes::UI_BLACKSCREEN, GameEvent::bind(&fades, &Fades::seen));
  line("click raceBackButton");
  EXPECT_EQ(fades.count, 1) << "one press, one fade to the loader";
  line("wait 1");
  EXPECT_EQ(engine->scenes().activeSceneName(), "Loader");
}

}  // namespace

// The traffic car against the racers in the real race scene, where the bikes
// are drawn a little behind their track distances: who ran into whom is told
// by where the bodies are, so every kind of contact happens in play.
#include "RaceScenario.h"
#include "app/GameStateDump.h"
#include "game/race/carView.h"
#include "game/race/enemyView.h"
#include "game/race/raceTrackSystem.h"

namespace {

class Traffic : public RaceScenario {
 protected:
  raceTrackSystem& track() const { return *race->myTrackSystem; }
  // Into a race of the first level with traffic, with its first car on the road.
  void rideWithACar() {
    saveData d = raceOpenSave();
    d.mainLevel = 2;
    boot(d);
    startRace();
    ASSERT_TRUE(waitUntil(10.f, [this] { return track().carMoving && track().activeCar; }));
    line("wait 1");
  }
  // The car on the road put `ahead` units from `distance` at `shift`, driving
  // at `speed` one way or the other.
  void placeCar(float distance, float shift, bool oncoming, float speed) {
    raceTrackSystem& t = track();
    t.distance = distance;
    t.shift = shift;
    t.carMoveBack = oncoming;
    t.activeCar->Init(distance, shift, &t, oncoming);
    t.moveSpeed = t.curMoveSpeed = speed;
    t.PlaceOnTrack(t.activeCar->gameObject(), distance, shift, oncoming);
  }
  int contacts() const { return hero().carHitHeroCount + hero().heroHitCarCount; }
  bool touched() { return waitUntil(6.f, [this] { return contacts() > 0; }); }
};

TEST_F(Traffic, TheHeroRunsIntoTheBackOfASlowCarAndTheCarSpeedsAway) {
  ASSERT_NO_FATAL_FAILURE(rideWithACar());
  const float slow = hero().curSpeed * 0.3f;
  placeCar(hero().distance + 25.f, hero().shift, false, slow);
  ASSERT_TRUE(touched());
  EXPECT_EQ(hero().heroHitCarCount, 1);
  EXPECT_EQ(hero().carHitHeroCount, 0);
  EXPECT_TRUE(hero().noNitro) << "running into a car costs the nitro";
  line("wait 0.1");
  EXPECT_GT(track().curMoveSpeed, slow * 1.5f) << "the car is shoved forward";
  const eng::Json dumped = app::dumpGameState(*engine);
  EXPECT_EQ(dumped["race"]["carContacts"], (eng::Json{{"carHitHero", 0}, {"heroHitCar", 1}}));
}

TEST_F(Traffic, AnOncomingCarThrowsTheHeroBackAndAReplacementDrives) {
  ASSERT_NO_FATAL_FAILURE(rideWithACar());
  placeCar(hero().distance + 40.f, hero().shift, true, hero().curSpeed * 0.5f);
  ASSERT_TRUE(touched());
  EXPECT_EQ(hero().heroHitCarCount, 1);
  EXPECT_TRUE(hero().punchHit) << "the head-on punch throws the hero back";
  EXPECT_TRUE(track().killCar) << "the car is knocked aside and parks";

  // Once the hero has left the parked car behind, the next car drives at once.
  const carView* parked = track().activeCar;
  ASSERT_TRUE(waitUntil(20.f, [&] { return track().activeCar != parked; }));
  const float from = track().distance;
  line("wait 0.5");
  EXPECT_FALSE(track().killCar);
  EXPECT_GT(std::abs(track().distance - from), 1.f) << "the new car is moving";
}

TEST_F(Traffic, AFastCarFromBehindRunsIntoTheHeroAndIsSlowed) {
  ASSERT_NO_FATAL_FAILURE(rideWithACar());
  const float fast = hero().curSpeed * 2.f + 20.f;
  placeCar(hero().distance - 15.f, hero().shift, false, fast);
  ASSERT_TRUE(touched());
  EXPECT_EQ(hero().carHitHeroCount, 1);
  EXPECT_EQ(hero().heroHitCarCount, 0);
  EXPECT_FALSE(hero().noNitro) << "being run into costs the hero nothing";
  line("wait 0.1");
  EXPECT_LT(track().curMoveSpeed, fast * 0.8f) << "the car brakes";
}

TEST_F(Traffic, ARivalThatRunsIntoAnOncomingCarLosesItsNitro) {
  ASSERT_NO_FATAL_FAILURE(rideWithACar());
  enemyView* rival = nullptr;
  for (enemyView* v : race->GetEnemies())
    if (!rival || v->distance > rival->distance) rival = v;  // the leader, clear of the hero
  ASSERT_NE(rival, nullptr);
  ASSERT_FALSE(rival->noNitro);
  placeCar(rival->distance + 40.f, rival->shift, true, hero().curSpeed * 0.5f);
  ASSERT_TRUE(waitUntil(4.f, [&] { return track().activeCar->inKill; }));
  EXPECT_TRUE(rival->noNitro);
  EXPECT_TRUE(rival->punchHit);
}

}  // namespace

// The physics race's time trial: ghost times from the level's rivals, the
// place by time during the ride and at the line, the cut-off, and the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/progress/levelSettingsSO.h"
#include "game/race/physics/timeTrial.h"
#include "game/ui/raceClockPanelUI.h"

namespace {

levelSettingsSO levelWith(std::initializer_list<std::pair<float, float>> rivals) {
  levelSettingsSO l;
  for (auto [top, cruise] : rivals) {
    enemyContainer r;
    r.maxTargetSpeed = top;
    r.breakTargetSpeed = cruise;
    l.levelEnemies.push_back(r);
  }
  return l;
}

const timeTrial::paceScale kScale{};  // 45..95 on the spline race, 30..60 on the physics bike

}  // namespace

TEST(TimeTrial, GhostsRideAtTheirShareOfThePhysicsPacesFastestFirst) {
  // Cruising at 45 (the slowest spline hero) is the slowest physics start, 30;
  // at 95 the fastest, 60; 70 halfway, 45.
  const timeTrial t(levelWith({{50.f, 40.f}, {100.f, 90.f}, {75.f, 65.f}}), kScale, 1500.f);
  ASSERT_EQ(t.Ghosts(), 3);
  const float launch = timeTrial::kLaunchTime;
  EXPECT_NEAR(t.GhostTimes()[0], launch + 1500.f / 60.f, 1e-3f);
  EXPECT_NEAR(t.GhostTimes()[1], launch + 1500.f / 45.f, 1e-3f);
  EXPECT_NEAR(t.GhostTimes()[2], launch + 1500.f / 30.f, 1e-3f);
  EXPECT_FLOAT_EQ(t.TimeToBeat(), t.GhostTimes()[0]);
  // Called off only well after a ride at the slowest start (20 a second) would be in.
  EXPECT_FLOAT_EQ(t.CutOff(), launch + 1500.f / 20.f + timeTrial::kGraceTime);
  timeTrial::paceScale fastRiders = kScale;
  fastRiders.slowestRide = 50.f;
  EXPECT_FLOAT_EQ(timeTrial(levelWith({{50.f, 40.f}}), fastRiders, 1500.f).CutOff(),
                  launch + 1500.f / 30.f + timeTrial::kGraceTime)
      << "or after the slowest ghost, if that is later";
  // Rivals beyond the range ride at its ends.
  const timeTrial ends(levelWith({{-500.f, -500.f}, {900.f, 900.f}}), kScale, 1500.f);
  EXPECT_NEAR(ends.GhostTimes()[0], launch + 1500.f / 60.f, 1e-3f);
  EXPECT_NEAR(ends.GhostTimes()[1], launch + 1500.f / 30.f, 1e-3f);
}

TEST(TimeTrial, ThePlaceIsTheGhostsAheadOnTheRoadAndInBeforeTheLine) {
  const timeTrial t(levelWith({{100.f, 90.f}, {75.f, 65.f}}), kScale, 1500.f);  // 60 and 45 a second
  struct placeCase {
    const char* what;
    float progress, time;
    int place;
  };
  const placeCase during[] = {
      {"at the start everyone is level", 0.f, 0.f, 0},
      {"still launching, a metre on", 0.01f, 1.f, 0},
      {"behind both ghosts", 0.2f, 10.f, 2},  // they are at 0.34 and 0.255
      {"between them", 0.3f, 10.f, 1},
      {"ahead of both", 0.4f, 10.f, 0},
  };
  for (const placeCase& c : during) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t.PlaceAt(c.progress, c.time), c.place);
  }
  const float fast = t.GhostTimes()[0], slow = t.GhostTimes()[1];
  EXPECT_EQ(t.FinishPlace(fast - 0.1f), 0);
  EXPECT_EQ(t.FinishPlace(fast), 0) << "a tie with the time to beat wins";
  EXPECT_EQ(t.FinishPlace(fast + 0.1f), 1);
  EXPECT_EQ(t.FinishPlace(slow + 0.1f), 2);
  for (float p : t.GhostProgress(1000.f)) EXPECT_FLOAT_EQ(p, 1.f) << "a ghost stops at the line";
}

TEST(TimeTrial, WithoutRivalsAnyTimeWinsAndTheRaceStillEnds) {
  const timeTrial t(levelSettingsSO{}, kScale, 1500.f);
  EXPECT_EQ(t.Ghosts(), 0);
  EXPECT_EQ(t.TimeToBeat(), 0.f);
  EXPECT_EQ(t.FinishPlace(500.f), 0);
  EXPECT_EQ(t.PlaceAt(0.f, 30.f), 0);
  EXPECT_TRUE(std::isfinite(t.CutOff()));
  EXPECT_GT(t.CutOff(), 1500.f / 60.f);
}

TEST(RaceClock, ShowsMinutesSecondsAndTenths) {
  struct clockCase {
    float seconds;
    const char* shown;
  };
  const clockCase cases[] = {{0.f, "0:00.0"},      {38.26f, "0:38.2"}, {59.99f, "0:59.9"},
                             {61.25f, "1:01.2"},   {600.f, "10:00.0"}, {-3.f, "0:00.0"},
                             {std::numeric_limits<float>::quiet_NaN(), "0:00.0"}};
  for (const clockCase& c : cases) EXPECT_EQ(raceClockPanelUI::Clock(c.seconds), c.shown) << c.seconds;
}

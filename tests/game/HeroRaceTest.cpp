/*
 * Exercises heroRaceSystem against a small hand-built race, with settings chosen so that each
 * expected number can be worked out by hand. The base fixture wires the settings, track, two
 * parked rivals and managers together and then calls Init; the derived one adds bike templates for
 * tests that need a hero object. Logic that takes a time step is driven by calling RaceStep
 * directly, while timed effects and callbacks are driven by engine frames of 1/60 s. Tests write
 * the public state of the hero, the rivals and the controller directly, so the order of those
 * writes and the call under test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "GameFixture.h"
#include "PanelSpies.h"
#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/spline/Spline.h"
#include "game/core/levelManager.h"
#include "game/hero/heroView.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/race/enemyRaceSystem.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"
#include "game/ui/hapticManager.h"
#include "game/ui/raceDebugPanelUI.h"
#include "game/ui/uiManager.h"

namespace {

// Ten steps make one second, so at the fixture's drain of 5 a second each step costs 0.5 nitro.
constexpr float kDt = 0.1f;
constexpr float kTrackLength = 2000.f;

// A race on a straight 2000-unit track along +z with its finish at 1000, two
// plain rivals and no hero object. The controller, the track and the rivals
// are switched off so that only the hero system runs in a frame; the tests
// set the controller's state by hand.
class HeroRaceTest : public EngineTest {
 protected:
  // The order matters here: Init, the last call, picks up the controller, its spline and its
  // rivals, so all of those links must be in place before it runs.
  void SetUp() override {
    gs = smallSettings();
    nitroLevelContainer nitro;
    nitro.nitroAmount = 10.f;
    nitro.nitroRaceReduceSpeed = 5.f;
    nitro.nitroRaceDefaultIncrease = 2.f;
    setNitro(nitro);
    // Each helmet level gives the same 5 health, so a fight's full health is fight.startHealth + 5
    // whatever helmet the player wears.
    for (auto& h : gs->myHelmetLevels) h.health = 5.f;
    // All weapon levels are equal too, so the attack delays expected below, built on the 2, do not
    // depend on the player's level.
    for (auto& w : gs->myWeaponLevels) w = {3.f, 2.f, "wd", "w", "wu"};
    gs->defaultWeapon = gs->myWeaponLevels.front();
    gs->noNitroSpeedMultyplier = 0.5f;

    eng::GameObject& trackObj = engine->createObject("trackSpline");
    spline = &trackObj.addComponent<eng::Spline>();
    spline->curve.set({{0.f, 0.f, 0.f}, {0.f, 0.f, kTrackLength}}, false);

    eng::GameObject& raceObj = engine->createObject("race");
    race = &raceObj.addComponent<raceSystem>();
    race->setEnabled(false);
    race->trackWidth = 3.f;
    race->myRaceCam = &engine->createObject("raceCam", &raceObj).addComponent<eng::Camera>();
    race->myChaseCam = &engine->createObject("chaseCam", &raceObj).addComponent<eng::ChaseCamera>();
    track = &engine->createObject("track", &raceObj).addComponent<raceTrackSystem>();
    track->setEnabled(false);
    track->mySpline = spline;
    // Half of the 2000-unit track puts the finish at 1000, the distance that the finish and
    // progress tests count on.
    track->finishCoef = 0.5f;
    rivals = &engine->createObject("rivals", &raceObj).addComponent<enemyRaceSystem>();
    rivals->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
      eng::GameObject& riderObj = engine->createObject("rival" + std::to_string(i), &rivals->gameObject());
      enemyView& rival = riderObj.addComponent<enemyView>();
      rival.setEnabled(false);
      // Parked far outside the 30-unit fight range, so no fight begins until a test moves a rival
      // next to the hero.
      rival.distance = 5000.f;
      rivals->myEnemies.push_back(&rival);
    }
    race->myTrackSystem = track;
    race->myEnemySystem = rivals;

    lm = &engine->createObject("levelManager").addComponent<levelManager>();
    lm->myRace = race;
    pm = &engine->createObject("playerManager").addComponent<playerManager>();
    hm = &engine->createObject("hapticManager").addComponent<hapticManager>();

    hero = &engine->createObject("heroRace", &raceObj).addComponent<heroRaceSystem>();
    hero->lm = lm;
    hero->gs = gs.get();
    hero->pm = pm;
    hero->hm = hm;
    race->myHeroSystem = hero;
    hero->Init();
  }

  // Fills every level and the default alike, so the values hold whichever entry the hero system
  // reads. The hero keeps a pointer to these settings, so a test can call this after Init.
  void setNitro(const nitroLevelContainer& n) {
    for (auto& level : gs->myNitroLevels) level = n;
    gs->defaultNitro = n;
  }

  enemyView& rival(int i) { return *rivals->myEnemies[static_cast<size_t>(i)]; }

  // The race phase as the controller leaves it, without its side effects.
  void startRace(float speed, float tapSpeed = 30.f) {
    hero->distance = heroRaceSystem::kStartDistance;
    hero->blockBattle = true;
    // A fight cannot be expected to start by itself after this helper because blockBattle is set;
    // tests that need one call ActivateBattle directly.
    hero->SetTapTargetSpeed(tapSpeed, false);
    hero->StartRace(speed, tapSpeed);
    race->myState = raceSystem::State::race;
  }

  // No engine frame runs between these calls, so anything that waits for engine time stands still
  // here; use frames() for that.
  void steps(int n) {
    for (int i = 0; i < n; ++i) hero->RaceStep(kDt);
  }

  // Steps until the condition holds; how many it took, or -1 past the bound.
  template <class F>
  int stepsUntil(F done, int bound) {
    // The condition is checked after each step, so one that already holds at the start still costs
    // a step and gives 1, not 0.
    for (int i = 1; i <= bound; ++i) {
      hero->RaceStep(kDt);
      if (done()) return i;
    }
    return -1;
  }

  std::shared_ptr<gameplaySettingsSO> gs;
  eng::Spline* spline = nullptr;
  raceSystem* race = nullptr;
  raceTrackSystem* track = nullptr;
  enemyRaceSystem* rivals = nullptr;
  levelManager* lm = nullptr;
  playerManager* pm = nullptr;
  hapticManager* hm = nullptr;
  heroRaceSystem* hero = nullptr;
};

TEST_F(HeroRaceTest, InitTakesTheControllersTrackAndRivals) {
  EXPECT_EQ(hero->mySystem, race);
  EXPECT_EQ(hero->mySpline, spline);
  ASSERT_EQ(hero->myEnemies.size(), 2u);
  EXPECT_EQ(hero->myEnemies[1], &rival(1));
}

TEST_F(HeroRaceTest, StartRaceTakesFullNitroFinishAndBlocksFightsForFiveRealSeconds) {
  race->useStraightSpline = true;
  startRace(40.f);
  EXPECT_FLOAT_EQ(hero->curNitro, 10.f);
  EXPECT_FLOAT_EQ(hero->finishDistance, 1000.f);
  EXPECT_TRUE(hero->straightTrack);
  EXPECT_FLOAT_EQ(hero->startMoveSpeed, 40.f);
  // The 40 passed in is a target to accelerate towards; the hero itself starts from rest. Tests
  // that need full speed at once set curSpeed by hand.
  EXPECT_FLOAT_EQ(hero->curSpeed, 0.f);
  // Slow motion must not stretch the block.
  engine->time().setTimeScale(0.25f);
  // 290 frames are 4.83 s and the next 20 bring it to 5.17 s, on either side of the 5 s block. At
  // a time scale of 0.25 scaled time has reached only about 1.3 s by then, so a block counted in
  // scaled time would still be on.
  frames(290, 1.f / 60.f);
  EXPECT_TRUE(hero->blockBattle);
  frames(20, 1.f / 60.f);
  EXPECT_FALSE(hero->blockBattle);
}

TEST_F(HeroRaceTest, FightStartsOnlyWithANearRivalThatHasNitro) {
  struct Case {
    const char* name;
    float gap;
    bool rivalOutOfNitro;
    bool heroOutOfNitro;
    bool fights;
  };
  // The range is a strict limit in both directions: a gap of 29.9 starts a fight and exactly 30
  // does not. Either side being out of nitro also prevents it.
  const Case cases[] = {
      {"just inside ahead", 29.9f, false, false, true},
      {"just inside behind", -29.9f, false, false, true},
      {"exactly at the range", 30.f, false, false, false},
      {"rival out of nitro", 29.9f, true, false, false},
      {"hero out of nitro", 10.f, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CheckForBattle changes these two fields, so they are put back before each case; otherwise a
    // fight from the previous row would leak into the next.
    hero->inBattle = false;
    hero->enemyNumber = -1;
    hero->distance = 100.f;
    hero->noNitro = c.heroOutOfNitro;
    // Keeps the first rival 400 units away, so the second alone decides the outcome and the
    // expected enemyNumber is its index, 1.
    rival(0).distance = 500.f;
    rival(1).distance = 100.f + c.gap;
    rival(1).noNitro = c.rivalOutOfNitro;
    hero->CheckForBattle();
    EXPECT_EQ(hero->inBattle, c.fights);
    EXPECT_EQ(hero->enemyNumber, c.fights ? 1 : -1);
  }
}

TEST_F(HeroRaceTest, FightPicksTheNearestRivalAndStartsWithFullHealth) {
  hero->fight.startHealth = 10.f;
  hero->distance = 100.f;
  // The nearest rival is judged by absolute distance: 20 ahead loses to 5 behind, so the second
  // rival is picked although it is not in front.
  rival(0).distance = 120.f;
  rival(1).distance = 95.f;
  hero->CheckForBattle();
  EXPECT_TRUE(hero->inBattle);
  EXPECT_EQ(hero->enemyNumber, 1);
  // 10 of base health plus 5 from the helmet.
  EXPECT_FLOAT_EQ(hero->curHealth, 15.f);
}

TEST_F(HeroRaceTest, RivalShotLandsOnlyWithinReachDuringARacingFight) {
  struct Case {
    const char* name;
    float shiftGap;
    float distanceGap;
    bool inBattle;
    raceSystem::State state;
    bool lands;
  };
  // Both reaches are strict: below 4 across the road and below 5 along it. A shot that lands with
  // amount 2 takes 4, leaving 11 of the 15 health.
  const Case cases[] = {
      {"within both reaches", 3.9f, -4.9f, true, raceSystem::State::race, true},
      {"at the lateral reach", 4.f, 0.f, true, raceSystem::State::race, false},
      {"at the reach along the track", 0.f, 5.f, true, raceSystem::State::race, false},
      {"no fight", 0.f, 0.f, false, raceSystem::State::race, false},
      {"after the finish", 0.f, 0.f, true, raceSystem::State::finish, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startRace(40.f);
    hero->distance = 200.f;
    // A hero away from the centre line and the track start shows that the gaps are measured from
    // the hero and not from zero.
    hero->shift = 1.f;
    hero->curHealth = 15.f;
    hero->inBattle = c.inBattle;
    // Has to follow startRace, which sets the state to race.
    race->myState = c.state;
    hero->GetHit(2.f, hero->shift + c.shiftGap, hero->distance + c.distanceGap);
    EXPECT_FLOAT_EQ(hero->curHealth, c.lands ? 11.f : 15.f);
  }
}

TEST_F(HeroRaceTest, ShotTakesTwiceItsAmountAndHealthAtZeroCostsTheNitro) {
  struct Case {
    float amount;
    float healthLeft;
    bool nitroLost;
  };
  // With 15 health, a shot of 5 takes 10 and leaves 5; 7.5 takes exactly 15, and reaching zero
  // already counts as lost; 10 would take 20, but the health stops at 0.
  const Case cases[] = {{5.f, 5.f, false}, {7.5f, 0.f, true}, {10.f, 0.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    startRace(40.f);
    hero->fight.startHealth = 10.f;
    rival(0).distance = hero->distance;
    // Health is filled when the fight is activated, so startHealth has to be set before this call.
    hero->ActivateBattle(true, 0);
    ASSERT_FLOAT_EQ(hero->curHealth, 15.f);
    hero->GetHit(c.amount, hero->shift, hero->distance);
    EXPECT_FLOAT_EQ(hero->curHealth, c.healthLeft);
    EXPECT_EQ(hero->noNitro, c.nitroLost);
    EXPECT_FLOAT_EQ(hero->curNitro, c.nitroLost ? 0.f : 10.f);
    // Losing the nitro ends the fight.
    EXPECT_EQ(hero->inBattle, !c.nitroLost);
    // Losing the nitro applies the 0.5 multiplier of the settings: 40 becomes 20.
    EXPECT_FLOAT_EQ(hero->moveSpeed, c.nitroLost ? 20.f : 40.f);
    hero->NitroRestored();
  }
}

TEST_F(HeroRaceTest, NitroDrainsToEmptySlowsDownThenRefillsAndRestoresTheSpeeds) {
  startRace(40.f, 30.f);
  // Moves the finish out of reach so that the race phase lasts through the whole drain and refill.
  hero->finishDistance = 1e6f;
  // 10 units at 5 a second: empty after 2 s, out of nitro the step after.
  const int drained = stepsUntil([&] { return hero->noNitro; }, 100);
  EXPECT_GE(drained, 20);
  EXPECT_LE(drained, 22);
  EXPECT_FLOAT_EQ(hero->curNitro, 0.f);
  // Running out halves three values together: move speed 40 to 20, tap target 30 to 15 and
  // acceleration 4 to 2. The refill has to bring all three back.
  EXPECT_FLOAT_EQ(hero->moveSpeed, 20.f);
  EXPECT_FLOAT_EQ(hero->tapTargetSpeed, 15.f);
  EXPECT_FLOAT_EQ(hero->accelerationSpeed, 2.f);
  EXPECT_TRUE(race->noNitro);
  EXPECT_EQ(race->noNitroCount, 1);
  steps(30);
  EXPECT_NEAR(hero->curSpeed, 20.f, 0.1f);
  // Refilled at 2 a second: full after 5 s.
  const int refilled = 30 + stepsUntil([&] { return !hero->noNitro; }, 200);
  EXPECT_GE(refilled, 50);
  EXPECT_LE(refilled, 52);
  EXPECT_FLOAT_EQ(hero->moveSpeed, 40.f);
  EXPECT_FLOAT_EQ(hero->tapTargetSpeed, 30.f);
  EXPECT_FLOAT_EQ(hero->accelerationSpeed, 4.f);
  EXPECT_FALSE(race->noNitro);
  // Back to the full rate of speed follow before the refilled nitro runs out.
  steps(10);
  EXPECT_FALSE(hero->noNitro);
  EXPECT_NEAR(hero->curSpeed, 40.f, 0.5f);
}

TEST_F(HeroRaceTest, ZeroDrainNeverRunsOutAndZeroRefillNeverRestores) {
  nitroLevelContainer nitro;
  // Sets the amount and leaves both rates at the container's defaults; the test depends on those
  // being zero.
  nitro.nitroAmount = 10.f;
  setNitro(nitro);
  startRace(40.f);
  hero->finishDistance = 1e6f;
  steps(300);
  EXPECT_FALSE(hero->noNitro);
  EXPECT_FLOAT_EQ(hero->curNitro, 10.f);
  hero->NoMoreNitro(false);
  steps(300);
  EXPECT_TRUE(hero->noNitro);
  EXPECT_FLOAT_EQ(hero->moveSpeed, 20.f);
  EXPECT_NEAR(hero->curSpeed, 20.f, 0.01f);
}

TEST_F(HeroRaceTest, NitroPickupCountsOnlyTheWholeCapacityAndIsClamped) {
  struct Case {
    float capacity;
    float percents;
    float before;
    float after;
  };
  // The reward is a percentage of the capacity's whole part, while the upper limit is the full
  // capacity: 50% of 10 is 5, and 8 + 5 = 13 is cut to 10.9.
  const Case cases[] = {
      {10.9f, 50.f, 0.f, 5.f},    // not 5.45
      {10.9f, 50.f, 8.f, 10.9f},  // clamped to the real capacity
      {100.f, 25.f, 10.f, 35.f},
      {0.5f, 50.f, 0.25f, 0.25f},  // no whole unit, nothing to add
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    nitroLevelContainer nitro;
    nitro.nitroAmount = c.capacity;
    setNitro(nitro);
    gs->nitroRewardPartPercents = c.percents;
    hero->curNitro = c.before;
    hero->GetNitroReward();
    EXPECT_FLOAT_EQ(hero->curNitro, c.after);
  }
}

TEST_F(HeroRaceTest, NitroPickupWidensTheViewAndAnotherOneRestartsTheEffect) {
  gs->nitroRewardPartPercents = 10.f;
  // Taken before the first pickup, because the end of the effect must restore this exact value and
  // not a fixed one.
  const float own = race->myRaceCam->fieldOfView;
  hero->GetNitroReward();
  frames(60);
  EXPECT_TRUE(hero->nitroCamAccelerate);
  EXPECT_GT(race->myRaceCam->fieldOfView, 75.f);
  frames(120);
  // The second pickup comes 3 s after the first, while the effect still runs. It must be active
  // 2.5 s later and over by about 4.2 s after this call.
  hero->GetNitroReward();
  frames(150);  // 4.5 s after the first pickup, 2.5 s after the second
  EXPECT_TRUE(hero->nitroCamAccelerate);
  frames(100);
  EXPECT_FALSE(hero->nitroCamAccelerate);
  EXPECT_FLOAT_EQ(race->myRaceCam->fieldOfView, own) << "back to the camera's own view";
}

TEST_F(HeroRaceTest, SteeringNeverLeavesTheRoadPlusTwo) {
  struct Case {
    float prog;
    float reach;
    float settles;
  };
  // The shift settles at prog times reach, limited to the track width of 3 plus 2: 1 * 50 stops at
  // 5, while -0.5 * 2 gives -1 untouched.
  const Case cases[] = {{1.f, 50.f, 5.f}, {-1.f, 50.f, -5.f}, {1.f, 1.f, 1.f}, {-0.5f, 2.f, -1.f}};
  gs->raceTouchMinShiftSpeed = 0.f;
  gs->raceTouchMaxShiftSpeed = 100.f;
  // UpdateTouch is given no time step, so engine frames run before the first call and after each
  // one to move time on.
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prog * c.reach);
    // Equal minimum and maximum make the reach independent of the hero's speed.
    gs->raceTouchMinShift = gs->raceTouchMaxShift = c.reach;
    hero->shift = 0.f;
    hero->StartTouch();
    // Records the largest shift over all frames, so an overshoot that later settles back inside
    // the road would still fail.
    float widest = 0.f;
    for (int i = 0; i < 300; ++i) {
      hero->UpdateTouch(c.prog);
      widest = std::max(widest, std::abs(hero->shift));
      frames(1);
    }
    EXPECT_LE(widest, 5.f);
    EXPECT_NEAR(hero->shift, c.settles, 1e-3f);
  }
}

TEST_F(HeroRaceTest, SteeringReachGrowsWithTheSpeed) {
  gs->raceTouchMinShift = 1.f;
  gs->raceTouchMaxShift = 3.f;
  gs->raceTouchMinShiftSpeed = 10.f;
  gs->raceTouchMaxShiftSpeed = 30.f;
  // A speed of 20 is halfway between 10 and 30, so the reach is halfway between 1 and 3, which is
  // 2. Touches count from the shift at StartTouch, so the hero ends at 0.5 + 2 = 2.5.
  hero->moveSpeed = 20.f;
  frames(1);
  hero->shift = 0.5f;
  hero->StartTouch();
  for (int i = 0; i < 300; ++i) {
    hero->UpdateTouch(1.f);
    frames(1);
  }
  EXPECT_NEAR(hero->shift, 2.5f, 1e-3f);
}

TEST_F(HeroRaceTest, AfterTheFinishAStraightTrackStopsAndALoopedOneKeepsTheSpeed) {
  for (const bool straight : {true, false}) {
    SCOPED_TRACE(straight ? "straight" : "looped");
    race->useStraightSpline = straight;
    startRace(40.f);
    hero->curSpeed = 40.f;
    // One unit short of the finish: a single step at 40 a second covers 4 units and crosses it,
    // with a fight running that the finish must end.
    hero->distance = 999.f;
    rival(0).distance = hero->distance;
    hero->ActivateBattle(true, 0);
    steps(1);
    ASSERT_EQ(race->myState, raceSystem::State::finish);
    EXPECT_FALSE(hero->inBattle);
    // Gives the straight track 20 s to brake to a standstill; the next ten steps then measure the
    // settled speed. On a looped track that one second covers 40 units.
    steps(200);
    const float before = hero->distance;
    steps(10);
    if (straight) {
      EXPECT_LT(hero->curSpeed, 0.01f);
      EXPECT_LT(hero->distance - before, 0.01f);
    } else {
      EXPECT_FLOAT_EQ(hero->curSpeed, 40.f);
      EXPECT_NEAR(hero->distance - before, 40.f, 0.01f);
    }
  }
}

TEST_F(HeroRaceTest, RaceLineListsTheHeroFirstThenTheRivals) {
  hero->distance = 250.f;
  rival(0).distance = 1200.f;
  rival(1).distance = 500.f;
  const std::vector<float> progs = hero->GetAllUnitProgress();
  ASSERT_EQ(progs.size(), 3u);
  // Progress is a share of the finish distance of 1000, not of the track's 2000, and is capped:
  // 250 gives 0.25 and 1200 gives 1.
  EXPECT_FLOAT_EQ(progs[0], 0.25f);
  EXPECT_FLOAT_EQ(progs[1], 1.f);
  EXPECT_FLOAT_EQ(progs[2], 0.5f);
}

TEST_F(HeroRaceTest, MoneyPickupRoundsHalvesToEven) {
  gs->rewardPrice = 5.f;
  // A factor of 1 and an addend of 0 keep the price flat at 5, so each product is just 5 *
  // modifier * bike multiplier.
  gs->rewardGeomCoef = 1.f;
  gs->rewardArCoef = 0.f;
  struct Case {
    float modifier;
    bool kill;
    float bikeMultiplier;
    int amount;
  };
  // Rounding halves up would give 3 for 2.5 and 1 for 0.5, so those two rows tell the rules apart;
  // 1.5, 3.5 and 7.5 go to the even number above.
  const Case cases[] = {
      {0.5f, false, 1.f, 2},  // 2.5
      {0.7f, false, 1.f, 4},  // 3.5
      {0.3f, true, 1.f, 2},   // 1.5
      {1.f, false, 1.5f, 8},  // 7.5
      {0.1f, true, 1.f, 0},   // 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modifier);
    gs->heroBikeLevelsDetailsNumber.front().incomeMultiplier = c.bikeMultiplier;
    // Ordinary and kill pickups have separate modifiers; setting both lets one column drive either
    // call.
    track->moneyRewardPrefabIncomeModifier = track->moneyRewardEnemyKillIncomeModifier = c.modifier;
    const int before = hero->raceMoneyReward;
    if (c.kill)
      hero->GetMoneyKillReward();
    else
      hero->GetMoneyReward();
    EXPECT_EQ(hero->raceMoneyReward - before, c.amount);
  }
  // The amounts add up across the cases: 2 + 4 + 2 + 8 + 0.
  EXPECT_EQ(hero->raceMoneyReward, 16);
}

TEST_F(HeroRaceTest, MoneyPanelHidesOneSecondAfterTheLastPickup) {
  callLog calls;
  eng::GameObject& panelObj = engine->createObject("moneyPanelRace");
  auto& panel = panelObj.addComponent<spyMoneyPanel>();
  panel.log = &calls;
  panel.name = "raceMoney";
  uiManager& ui = engine->createObject("uiManager").addComponent<uiManager>();
  ui.moneyPanelRace = &panel;
  hero->um = &ui;
  gs->rewardPrice = 3.f;
  gs->rewardGeomCoef = 1.f;
  hero->GetMoneyReward();
  EXPECT_TRUE(ui.raceMoneyActive);
  // The second pickup arrives after 0.6 s, before the first one's second is up, and must replace
  // that pending hide. Otherwise the panel would be gone by the check at 1.4 s.
  frames(36);
  hero->GetMoneyReward();
  frames(48);  // 1.4 s after the first, 0.8 s after the second
  EXPECT_TRUE(ui.raceMoneyActive);
  EXPECT_TRUE(panelObj.activeSelf());
  frames(18);
  EXPECT_FALSE(ui.raceMoneyActive);
  EXPECT_FALSE(panelObj.activeSelf());
  EXPECT_TRUE(calls.has("raceMoney.IncreaseMoney(3,3)"));
  // The first argument is the running total and the second the gain, so two pickups of 3 read
  // (3,3) and then (6,3).
  EXPECT_TRUE(calls.has("raceMoney.IncreaseMoney(6,3)"));
}

TEST_F(HeroRaceTest, HeadOnCarPunchesTheHeroBackThenResumesAtTheNoNitroSpeed) {
  startRace(40.f);
  hero->blockBattle = false;
  hero->distance = 500.f;
  hero->curSpeed = 40.f;
  int called = 0;
  // Pushes the hero back 5 units over 1 s: halfway through it is at 497.5, and at the end near
  // 495. The callback must run once, after the push and not at the hit.
  hero->HeadCarHit(5.f, 1.f, [&] {
    ++called;
    hero->NoMoreNitro(false);
  });
  EXPECT_TRUE(hero->punchHit);
  EXPECT_TRUE(hero->noNitro);
  frames(30);
  EXPECT_NEAR(hero->distance, 497.5f, 0.2f);
  EXPECT_EQ(called, 0);
  frames(35);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(hero->punchHit);
  // Half of 40 and not a quarter: the callback's NoMoreNitro comes when the hero is already out of
  // nitro, and the speed is still reduced just once.
  EXPECT_FLOAT_EQ(hero->moveSpeed, 20.f);
  EXPECT_GE(hero->distance, 495.f);
  // The hero is moving forward again for the last few frames, so it may already be a little past
  // 495.
  EXPECT_LT(hero->distance, 497.f);
}

TEST_F(HeroRaceTest, CarFromBehindEndsTheFightAndCallsBackAfterRealTime) {
  startRace(40.f);
  rival(0).distance = hero->distance;
  hero->ActivateBattle(true, 0);
  bool called = false;
  engine->time().setTimeScale(0.1f);
  hero->BackCarHit(0.5f, [&] { called = true; });
  EXPECT_FALSE(hero->inBattle);
  EXPECT_TRUE(hero->noNitro);
  // 27 frames are 0.45 s and 33 are 0.55 s, around the 0.5 s delay. At a time scale of 0.1 a delay
  // in scaled time would need 5 s.
  frames(27);
  EXPECT_FALSE(called);
  frames(6);
  EXPECT_TRUE(called);
}

TEST_F(HeroRaceTest, AttackDelayAddsTheStartDelayAndARandomShare) {
  hero->fight.attackDelayModificator = 1.5f;
  hero->fight.attackStartDelay = 0.5f;
  // The weapon's 2 times 1.5 gives 3, and the true argument adds the start delay of 0.5. The
  // random share comes on top, between 0 and the configured 0.25.
  hero->CalculateAttackDelay(true);
  EXPECT_FLOAT_EQ(hero->handDelay, 3.5f);
  hero->CalculateAttackDelay(false);
  EXPECT_FLOAT_EQ(hero->handDelay, 3.f);
  hero->fight.attackDelayRandom = 0.25f;
  for (int i = 0; i < 50; ++i) {
    hero->CalculateAttackDelay(false);
    EXPECT_GE(hero->handDelay, 3.f);
    EXPECT_LE(hero->handDelay, 3.25f);
  }
}

TEST_F(HeroRaceTest, NitroResetFillsUpSmoothlyAndSuspendsTheDrain) {
  startRace(40.f);
  hero->finishDistance = 1e6f;
  hero->curNitro = 2.f;
  hero->ResetNitro();
  EXPECT_TRUE(hero->nitroReset);
  // After 0.15 s the level must be on its way, neither unchanged nor full; by 0.35 s the refill is
  // over. The final tolerance leaves room for the drain, which resumes once the reset ends.
  frames(9);
  EXPECT_GT(hero->curNitro, 2.f);
  EXPECT_LT(hero->curNitro, 10.f);
  frames(12);
  EXPECT_FALSE(hero->nitroReset);
  EXPECT_NEAR(hero->curNitro, 10.f, 0.2f);
}

// Keeps a copy of each record, so the tests can count the calls as well as read the values.
struct heroDebugSpy : raceDebugPanelUI {
  std::vector<DebugEnemyParamsContainer> records;
  void UpdateHeroParams(const DebugEnemyParamsContainer& c) override { records.push_back(c); }
};

TEST_F(HeroRaceTest, DebugRecordGoesOutEveryFrameOnlyWhenTheSettingAsks) {
  auto& spy = engine->createObject("raceDebugPanel").addComponent<heroDebugSpy>();
  uiManager& ui = engine->createObject("uiManager").addComponent<uiManager>();
  ui.raceDebugPanel = &spy;
  hero->um = &ui;
  hero->moveSpeed = 12.f;
  hero->curSpeed = 7.f;
  hero->distance = 321.f;
  hero->noNitro = true;
  hero->RaceStep(kDt);
  EXPECT_TRUE(spy.records.empty());
  gs->showRaceEnemyDebugPanel = true;
  // Before the start too: the record does not wait for the hero to move.
  hero->RaceStep(kDt);
  ASSERT_EQ(spy.records.size(), 1u);
  const DebugEnemyParamsContainer& r = spy.records.back();
  EXPECT_EQ(r.name, "HERO");
  EXPECT_FLOAT_EQ(r.targetSpeed, 12.f);
  EXPECT_FLOAT_EQ(r.curSpeed, 7.f);
  // The full acceleration, although noNitro is true: the flag was written directly, and the
  // reduction to 2 comes with actually running out.
  EXPECT_FLOAT_EQ(r.acceleration, 4.f);
  EXPECT_FLOAT_EQ(r.distance, 321.f);
  EXPECT_TRUE(r.noNitro);
}

TEST_F(HeroRaceTest, SpaceKeyJumpsToJustBeforeTheTrackEnd) {
  hero->distance = 150.f;
  engine->input().keyDown("space");
  hero->RaceStep(kDt);
  EXPECT_FLOAT_EQ(hero->distance, kTrackLength - 100.f);
  // RaceStep is called outside an engine frame, so the key press has to be ended by hand. The
  // second step then shows that the jump does not repeat without a new press.
  engine->input().endFrame();
  hero->distance = 150.f;
  hero->RaceStep(kDt);
  EXPECT_FLOAT_EQ(hero->distance, 150.f);
}

// ---- The race's hero object ----

class HeroRaceObjectTest : public HeroRaceTest {
 protected:
  void SetUp() override {
    HeroRaceTest::SetUp();
    // The lambda keeps the name pointer by value; it stays valid after the loop because it points
    // to a string literal.
    for (const char* name : {"b1", "b2", "b3"})
      engine->templates().add(name, [name](eng::Engine& e) -> eng::GameObject& {
        eng::GameObject& root = e.createObject(name);
        auto& view = root.addComponent<heroView>();
        view.camPoint = &e.createObject("camPoint", &root);
        // These offsets decide the camera position checked later: a hero at height 0.5 and
        // distance 100 puts the camera at 3.5 and 94.
        view.camPoint->transform().setLocalPosition({0.f, 3.f, -6.f});
        view.lookPoint = &e.createObject("lookPoint", &root);
        view.lookPoint->transform().setLocalPosition({0.f, 1.f, 4.f});
        return root;
      });
  }
};

TEST_F(HeroRaceObjectTest, ActivateRaceMakesTheHeroAtTheStartAndAimsTheChaseCamera) {
  hero->ActivateRace();
  heroView* first = hero->myHero;
  ASSERT_NE(first, nullptr);
  // A reference that reads as empty once its object is destroyed, which the raw heroView pointer
  // could not tell. It shows that a second activation removes the first hero and does not leave
  // two.
  eng::Ref<eng::GameObject> firstObj(first->gameObject());
  hero->ActivateRace();
  frames(1);
  EXPECT_FALSE(firstObj);
  heroView* made = hero->myHero;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().parent(), &hero->gameObject());
  EXPECT_FLOAT_EQ(hero->distance, 100.f);
  EXPECT_FLOAT_EQ(hero->shift, 0.f);
  EXPECT_TRUE(hero->blockBattle);
  const eng::Vec3 p = made->transform().position();
  EXPECT_NEAR(p.x, 0.f, 1e-3f);
  EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  EXPECT_NEAR(p.z, 100.f, 1e-3f);
  EXPECT_EQ(race->myChaseCam->moveTo.get(), made->camPoint);
  EXPECT_EQ(race->myChaseCam->lookAt.get(), made->lookPoint);
  const eng::Vec3 cam = race->myChaseCam->transform().position();
  EXPECT_NEAR(cam.z, 94.f, 1e-3f);
  EXPECT_NEAR(cam.y, 3.5f, 1e-3f);
}

TEST_F(HeroRaceObjectTest, MissingBikeTemplateIsAnErrorAndLeavesNoHero) {
  // Every level names a template that is not registered, so the failure does not depend on which
  // bike the player owns.
  for (auto& bike : gs->heroBikeLevelsDetailsNumber) bike.bikePrefab = "nowhere";
  hero->ActivateRace();
  EXPECT_EQ(hero->myHero, nullptr);
  EXPECT_TRUE(log.contains("nowhere", eng::Log::Level::Error));
}

TEST_F(HeroRaceObjectTest, HeroFollowsTheTrackPointAtItsShift) {
  hero->ActivateRace();
  ASSERT_NE(hero->myHero, nullptr);
  hero->distance = 300.f;
  hero->shift = -2.f;
  // Repeats the call for 12 s of steps so that any easing towards the track point has settled
  // before the position is compared.
  for (int i = 0; i < 120; ++i) hero->SetPositionOnPath(kDt, false);
  const eng::Vec3 p = hero->myHero->transform().position();
  EXPECT_NEAR(p.x, -2.f, 1e-3f);
  EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  EXPECT_NEAR(p.z, 300.f, 1e-2f);
}

TEST_F(HeroRaceObjectTest, AutoKickCountsDownOnlyWithTheRivalInReachAndNoKickRunning) {
  hero->ActivateRace();
  ASSERT_NE(hero->myHero, nullptr);
  struct Case {
    const char* name;
    float gap;
    bool kicking;
    bool countsDown;
  };
  const Case cases[] = {
      {"in reach", 4.9f, false, true},
      {"in reach behind", -4.9f, false, true},
      {"at the reach", 5.f, false, false},
      {"a kick running", 0.f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero speed keeps the hero in place, so the gap set on the next line is still exact when the
    // step checks the reach.
    startRace(0.f);
    rival(0).distance = hero->distance + c.gap;
    hero->ActivateBattle(true, 0);
    hero->handTimer = 0.f;
    hero->myHero->inHandShot = c.kicking;
    steps(1);
    EXPECT_FLOAT_EQ(hero->handTimer, c.countsDown ? kDt : 0.f);
  }
  // A 1.95 s delay: the kick comes on the step past it and starts the count again.
  nitroLevelContainer endless;
  // Without a drain the fight can outlast the count: at the fixture's 5 a second the 10 units
  // would be gone after the same 2 s.
  endless.nitroAmount = 10.f;
  setNitro(endless);
  hero->fight.attackDelayModificator = 0.975f;
  startRace(0.f);
  rival(0).distance = hero->distance;
  hero->ActivateBattle(true, 0);
  // The last case above left a kick running, which would hold the count at zero.
  hero->myHero->inHandShot = false;
  hero->handTimer = 0.f;
  // 19 steps reach 1.9 s, still short of 2 * 0.975 = 1.95; the 20th reaches 2.0, triggers the kick
  // and sets the timer back to zero.
  steps(19);
  EXPECT_NEAR(hero->handTimer, 1.9f, 1e-4f);
  steps(1);
  EXPECT_FLOAT_EQ(hero->handTimer, 0.f);
  EXPECT_FLOAT_EQ(hero->handDelay, 1.95f);
  EXPECT_TRUE(hero->inBattle);
}

}  // namespace

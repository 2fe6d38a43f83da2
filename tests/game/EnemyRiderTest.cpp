#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/race/carView.h"
#include "game/race/enemyRaceSystem.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceSystem.h"
#include "game/race/raceTrackSystem.h"

// Rival riders on settings easy to follow: nitro level 0 holds 100, drains
// 10 a second and refills at 50; a rival out of nitro rides at half its top
// speed; each engine level the player is ahead takes 10 % off the rival's
// braking target, at most the record's speedBreakMin.
class EnemyRiderTest : public GameSceneTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  static constexpr float kFarFinish = 1e6f;

  static std::shared_ptr<gameplaySettingsSO> riderSettings(int playerEngineLevel) {
    auto s = smallSettings();
    for (auto& n : s->myNitroLevels) {
      n.nitroRaceReduceSpeed = 10.f;
      n.nitroRaceEnemyIncrease = 50.f;
    }
    s->raceEnemyBreakMultDifference = 0.1f;
    s->noNitroSpeedMultyplier = 0.5f;
    auto debug = std::make_shared<saveDebugSO>(*s->saveDebug.asset);
    debug->startEngineLevel = playerEngineLevel;
    s->saveDebug.asset = debug;
    return s;
  }

  void bootAt(int playerEngineLevel) {
    boot(riderSettings(playerEngineLevel));
    frames(1, kDt);
    // The race root sleeps in the lobby; the riders here ride on an awake one.
    arena = &engine->createObject("arena");
  }

  static enemyContainer record(int engineLevel = 0) {
    enemyContainer r;
    r.name = "Rex";
    r.maxTargetSpeed = 50.f;
    r.breakTargetSpeed = 40.f;
    r.engineLevel = engineLevel;
    r.speedBreakMin = 0.25f;
    r.speedBreakDelay = 1000.f;
    r.startHealth = 10.f;
    return r;
  }

  enemyView& rival(const enemyContainer& r = record(), float distance = 100.f) {
    auto& v = engine->createObject("rival", arena).addComponent<enemyView>();
    v.InitRace(pm, gs.get(), nullptr, race, distance);
    v.SetEnemySettings(r);
    return v;
  }
  // A rival racing on a track whose finish is out of reach.
  enemyView& racing(const enemyContainer& r = record()) {
    enemyView& v = rival(r);
    v.StartRace(0.f);
    v.finishDistance = kFarFinish;
    return v;
  }
  static void steps(enemyView& v, float seconds) {
    for (float t = 0.f; t < seconds; t += kDt) v.RaceStep(kDt);
  }
  raceTrackSystem& trackWithCar(float carDistance, float carShift) {
    auto& track = engine->createObject("track", arena).addComponent<raceTrackSystem>();
    auto& car = engine->createObject("car", &track.gameObject()).addComponent<carView>();
    car.distance = carDistance;
    car.shift = carShift;
    track.activeCar = &car;
    race->myTrackSystem = &track;
    return track;
  }
  enemyRaceSystem& rivalSystem(const std::vector<enemyContainer>& records) {
    gs->mainRaceLevels[0]->levelEnemies = records;
    auto& sys = engine->createObject("enemySystem", arena).addComponent<enemyRaceSystem>();
    sys.lm = lm;
    sys.gs = gs.get();
    sys.pm = pm;
    sys.um = um;
    race->myEnemySystem = &sys;
    return sys;
  }
  void registerRivalTemplate(const std::string& name) {
    engine->templates().add(name, [](eng::Engine& e) -> eng::GameObject& {
      eng::GameObject& obj = e.createObject("rivalRider");
      obj.addComponent<enemyView>();
      return obj;
    });
  }

  eng::GameObject* arena = nullptr;
};

// The player's better engine lowers the rival's braking target by a share
// per level, capped by the record; an equal or better rival engine keeps it.
TEST_F(EnemyRiderTest, TheBrakingTargetDropsWithThePlayersEngineLeadUpToTheCap) {
  struct Case {
    int rivalEngine;
    float breakTarget;
  };
  const int player = 5;
  const std::vector<Case> cases = {{5, 40.f}, {7, 40.f}, {4, 36.f}, {3, 32.f}, {0, 30.f}};
  bootAt(player);
  ASSERT_EQ(pm->engineLevel(), player);
  for (const Case& c : cases) {
    SCOPED_TRACE("rival engine " + std::to_string(c.rivalEngine));
    enemyView& v = racing(record(c.rivalEngine));
    EXPECT_EQ(v.speedLevelDif, c.rivalEngine - player);
    EXPECT_NEAR(v.breakTargetSpeed, c.breakTarget, 1e-4f);
    EXPECT_FLOAT_EQ(v.minBreakSpeed, 40.f);
    EXPECT_FLOAT_EQ(v.targetSpeed, 50.f) << "the braking target waits for the braking delay";
  }
}

// Braking counts run time only, happens once, and a second start is ignored.
TEST_F(EnemyRiderTest, BrakingComesOnceAfterTheDelayOfRunTimeAndNotDuringFights) {
  bootAt(0);
  enemyContainer r = record();
  r.speedBreakDelay = 1.f;
  r.nitroReduceModificator = 0.f;
  enemyView& v = racing(r);
  steps(v, 0.5f);
  EXPECT_FALSE(v.inBreak);
  v.ActivateBattle(true);
  ASSERT_EQ(v.myRunState, enemyView::RunState::attack);
  steps(v, 2.f);
  EXPECT_FALSE(v.inBreak) << "fight time does not count";
  v.ActivateBattle(false);
  ASSERT_EQ(v.myRunState, enemyView::RunState::run);
  steps(v, 0.4f);
  EXPECT_FALSE(v.inBreak);
  EXPECT_FLOAT_EQ(v.targetSpeed, 50.f);
  steps(v, 0.2f);
  EXPECT_TRUE(v.inBreak);
  EXPECT_FLOAT_EQ(v.targetSpeed, 40.f);
  v.targetSpeed = 50.f;
  steps(v, 3.f);
  EXPECT_FLOAT_EQ(v.targetSpeed, 50.f) << "braking happens once per race";
  v.StartRace(0.f);
  EXPECT_TRUE(v.inBreak) << "a second start changes nothing";
}

// A drain factor of 0 keeps the rival on nitro for good; factor 1 empties
// 100 at 10 a second.
TEST_F(EnemyRiderTest, TheNitroDrainFactorDecidesWhetherTheRivalRunsOut) {
  struct Case {
    float drainFactor;
    float seconds;
    bool runsOut;
  };
  const std::vector<Case> cases = {{0.f, 60.f, false}, {1.f, 9.f, false}, {1.f, 10.2f, true}};
  bootAt(0);
  for (const Case& c : cases) {
    SCOPED_TRACE("drain factor " + std::to_string(c.drainFactor) + " for " + std::to_string(c.seconds) + " s");
    enemyContainer r = record();
    r.nitroReduceModificator = c.drainFactor;
    enemyView& v = racing(r);
    EXPECT_FLOAT_EQ(v.curNitro, 100.f);
    steps(v, c.seconds);
    EXPECT_EQ(v.noNitro, c.runsOut);
    EXPECT_FLOAT_EQ(v.targetSpeed, c.runsOut ? 25.f : 50.f);
  }
}

// A push moves the rival 2 units away from the pusher in 0.2 s; its lane
// target stays, so it steers back afterwards.
TEST_F(EnemyRiderTest, APushMovesTwoUnitsAwayFromThePusherThenTheLanePullsBack) {
  struct Case {
    float pusherShift;
    float pushedTo;
  };
  const std::vector<Case> cases = {{-1.f, 2.f}, {1.f, -2.f}};
  bootAt(0);
  for (const Case& c : cases) {
    SCOPED_TRACE("pusher at " + std::to_string(c.pusherShift));
    enemyContainer r = record();
    r.nitroReduceModificator = 0.f;
    enemyView& v = racing(r);
    v.GetInPush(false, c.pusherShift);
    EXPECT_TRUE(v.inPush);
    frames(11, kDt);
    EXPECT_NEAR(v.shift, c.pushedTo, 1e-3f);
    frames(3, kDt);
    EXPECT_FALSE(v.inPush);
    EXPECT_FLOAT_EQ(v.targetShift, 0.f);
    EXPECT_FLOAT_EQ(v.curNitro, 100.f) << "a push without loss keeps the nitro";
    const float pushed = v.shift;
    frames(60, kDt);
    EXPECT_LT(std::abs(v.shift), std::abs(pushed) * 0.5f) << "the lane target pulls it back";
  }
}

// A losing push empties the nitro, and the rival runs out on its next frame.
TEST_F(EnemyRiderTest, ALosingPushEmptiesTheNitro) {
  bootAt(0);
  enemyView& v = racing();
  v.GetInPush(true, 1.f);
  EXPECT_FLOAT_EQ(v.curNitro, 0.f);
  v.RaceStep(kDt);
  EXPECT_TRUE(v.noNitro);
}

// Only a car strictly ahead within 50 and less than 3 to the side moves the
// lane target, 3 away from the car's side and within the road; a car ahead
// but out of line, or met during a turn, still counts as being avoided.
TEST_F(EnemyRiderTest, AvoidingTheActiveCarTakesItsGapSideAndTheRoadEdges) {
  struct Case {
    const char* what;
    float carDistance;
    float carShift;
    float startTarget;
    bool turning;
    bool avoiding;
    float target;
  };
  const std::vector<Case> cases = {
      {"level with it", 100.f, 0.f, 0.f, false, false, 0.f},
      {"just out of sight", 150.f, 0.f, 0.f, false, false, 0.f},
      {"behind", 90.f, 0.f, 0.f, false, false, 0.f},
      {"just in sight, same side", 149.9f, 0.f, 0.f, false, true, -3.f},
      {"close, car on the left", 100.1f, -1.f, 0.f, false, true, 3.f},
      {"3 to the side", 120.f, 3.f, 0.f, false, true, 0.f},
      {"2.9 to the side", 120.f, 2.9f, 0.f, false, true, -3.f},
      {"against the left edge", 120.f, 0.5f, -2.f, false, true, -3.f},
      {"against the right edge", 120.f, -0.5f, 2.f, false, true, 3.f},
      {"during a turn", 120.f, 0.f, 0.f, true, true, 0.f},
  };
  bootAt(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trackWithCar(c.carDistance, c.carShift);
    enemyView& v = rival();
    ASSERT_NE(v.trackSystem, nullptr);
    v.targetShift = c.startTarget;
    v.inTurn = c.turning;
    EXPECT_EQ(v.CheckToAvoidCar(), c.avoiding);
    EXPECT_FLOAT_EQ(v.targetShift, c.target);
  }
}

TEST_F(EnemyRiderTest, NoActiveCarMeansNothingToAvoid) {
  bootAt(0);
  trackWithCar(120.f, 0.f).activeCar = nullptr;
  enemyView& v = rival();
  EXPECT_FALSE(v.CheckToAvoidCar());
  EXPECT_FLOAT_EQ(v.targetShift, 0.f);
}

// The random lane step keeps the lane target on the road (half-width 3).
TEST_F(EnemyRiderTest, TheRandomLaneCheckStaysWithinTheRoad) {
  struct Case {
    float start;
    float step;
    float target;
  };
  const std::vector<Case> cases = {{0.f, 2.5f, 2.5f}, {2.f, 4.f, 3.f}, {-2.f, -4.f, -3.f}, {1.f, -5.f, -3.f}};
  bootAt(0);
  enemyView& v = rival();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.step));
    v.targetShift = c.start;
    v.ShiftLane(c.step);
    EXPECT_FLOAT_EQ(v.targetShift, c.target);
  }
  float lowest = 0.f, highest = 0.f;
  for (int i = 0; i < 200; ++i) {
    v.CheckForShift();
    lowest = std::min(lowest, v.targetShift);
    highest = std::max(highest, v.targetShift);
  }
  EXPECT_FLOAT_EQ(lowest, -3.f);
  EXPECT_FLOAT_EQ(highest, 3.f);
}

// Beaten in a fight, the rival crashes out of it half a second later (real
// time), rides on at the no-nitro speed while refilling, and a full refill
// gives back its health and its speed target. The slow motion wears off.
TEST_F(EnemyRiderTest, ABeatenRivalRefillsAndComesBackWithFullHealth) {
  bootAt(0);
  enemyView& v = racing();
  const float fullHealth = 10.f + gs->GetHelmetByLevel(0).health;
  EXPECT_FLOAT_EQ(v.curHealth, fullHealth);
  v.ActivateBattle(true);
  v.GetHit(3.f, v.shift + 10.f, v.distance);
  EXPECT_FLOAT_EQ(v.curHealth, fullHealth) << "a kick out of reach misses";
  v.GetHit(3.f, v.shift, v.distance);
  EXPECT_FLOAT_EQ(v.curHealth, fullHealth - 3.f);
  v.GetHit(fullHealth, v.shift, v.distance);
  EXPECT_FLOAT_EQ(v.curHealth, 0.f);
  v.GetHit(fullHealth, v.shift, v.distance);
  EXPECT_FLOAT_EQ(v.curHealth, 0.f) << "a beaten rival takes no more hits";
  frames(1, kDt);
  EXPECT_LT(engine->time().timeScale(), 1.f) << "the win slows the race";
  EXPECT_EQ(v.myRunState, enemyView::RunState::attack) << "the fight ends half a second later";
  frames(33, kDt);
  EXPECT_EQ(v.myRunState, enemyView::RunState::run);
  EXPECT_TRUE(v.noNitro);
  EXPECT_FLOAT_EQ(v.targetSpeed, 25.f);
  EXPECT_FLOAT_EQ(v.accelerationSpeed, 1.f);
  EXPECT_FLOAT_EQ(v.curHealth, 0.f);
  frames(60 * 4, kDt);
  EXPECT_FALSE(v.noNitro);
  EXPECT_FLOAT_EQ(v.targetSpeed, 50.f);
  EXPECT_FLOAT_EQ(v.accelerationSpeed, 4.f);
  EXPECT_FLOAT_EQ(v.curHealth, fullHealth);
  EXPECT_FLOAT_EQ(engine->time().timeScale(), 1.f);
  EXPECT_NEAR(engine->time().fixedDeltaTime(), 0.02f, 1e-5f);
}

TEST_F(EnemyRiderTest, ALevelWithoutRivalsGivesAnEmptyList) {
  bootAt(0);
  enemyRaceSystem& sys = rivalSystem({});
  sys.Init();
  EXPECT_TRUE(sys.GetEnemies().empty());
  sys.ActivateRace();
  sys.ActivateTapState();
  sys.StartRace(10.f);
  EXPECT_TRUE(race->GetEnemies().empty());
}

// Columns 0..4 stand at -w, -w/2, 0, w/2, w; each row stands 10 further back,
// on the track too. A record naming no known template is left out, loudly.
TEST_F(EnemyRiderTest, RivalsStartInTheirColumnsAndRows) {
  struct Case {
    eng::Vec2 place;
    float x;
    float z;
    float distance;
  };
  const std::vector<Case> cases = {{{0.f, 0.f}, -3.f, 0.f, 100.f},
                                   {{1.f, 0.f}, -1.5f, 0.f, 100.f},
                                   {{2.f, 1.f}, 0.f, -10.f, 90.f},
                                   {{3.f, 2.f}, 1.5f, -20.f, 80.f},
                                   {{4.f, 3.f}, 3.f, -30.f, 70.f}};
  bootAt(0);
  registerRivalTemplate("testRival");
  std::vector<enemyContainer> records;
  for (const Case& c : cases) {
    enemyContainer r = record();
    r.enemyPrefab = "testRival";
    r.startPlaceArrNumb = c.place;
    records.push_back(r);
  }
  enemyContainer lost = record();
  lost.name = "Ghost";
  lost.enemyPrefab = "noSuchRival";
  records.insert(records.begin() + 2, lost);
  enemyRaceSystem& sys = rivalSystem(records);
  sys.Init();
  EXPECT_TRUE(log.contains("RIVAL Ghost LEFT OUT", eng::Log::Level::Warning));
  ASSERT_EQ(sys.GetEnemies().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("rival " + std::to_string(i));
    const enemyView* v = sys.GetEnemies()[i];
    const eng::Vec3 p = v->transform().position();
    EXPECT_NEAR(p.x, cases[i].x, 1e-5f);
    EXPECT_NEAR(p.z, cases[i].z, 1e-5f);
    EXPECT_FLOAT_EQ(v->distance, cases[i].distance);
    EXPECT_EQ(v->myRunState, enemyView::RunState::startRun);
  }
  sys.ActivateRace();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("rival " + std::to_string(i));
    EXPECT_NEAR(sys.GetEnemies()[i]->shift, cases[i].x, 1e-5f);
    EXPECT_NEAR(sys.GetEnemies()[i]->targetShift, cases[i].x, 1e-5f);
  }
}

// The tap phase taps at once and then every second, adding 7 each.
TEST_F(EnemyRiderTest, TheTapPhaseTapsEverySecondUntilTheStart) {
  bootAt(0);
  registerRivalTemplate("testRival");
  enemyContainer r = record();
  r.enemyPrefab = "testRival";
  enemyRaceSystem& sys = rivalSystem({r});
  sys.Init();
  sys.ActivateTapState();
  enemyView& v = *sys.GetEnemies()[0];
  EXPECT_EQ(v.tapCount, 1);
  frames(125, kDt);
  EXPECT_EQ(v.tapCount, 3);
  EXPECT_FLOAT_EQ(v.tapTargetSpeed, 21.f);
  sys.StartRace(0.f);
  EXPECT_FALSE(v.inTap);
  EXPECT_TRUE(v.inRace);
  frames(70, kDt);
  EXPECT_EQ(v.tapCount, 3);
}

// With the debug panel on, every frame sends one record per rival, in order.
TEST_F(EnemyRiderTest, TheDebugPanelHearsEveryRivalEachFrameOnlyWhenShown) {
  bootAt(0);
  registerRivalTemplate("testRival");
  enemyContainer r = record();
  r.enemyPrefab = "testRival";
  enemyRaceSystem& sys = rivalSystem({r, r});
  sys.Init();
  calls.lines.clear();
  frames(2, kDt);
  EXPECT_TRUE(calls.of("raceDebug.UpdateEnemyParams").empty());
  gs->showRaceEnemyDebugPanel = true;
  frames(2, kDt);
  EXPECT_EQ(calls.of("raceDebug.UpdateEnemyParams"),
            (std::vector<std::string>{"raceDebug.UpdateEnemyParams(2)", "raceDebug.UpdateEnemyParams(2)"}));
}

// Two rivals touching: the one whose contact is handled first makes the other
// lose its nitro; both are pushed apart; a rival already pushed ignores more.
TEST_F(EnemyRiderTest, ARivalContactCostsTheOtherRiderItsNitro) {
  bootAt(0);
  enemyView& first = racing();
  enemyView& second = racing();
  enemyView& third = racing();
  second.shift = 1.f;
  for (enemyView* v : {&second, &third}) v->gameObject().setLayer(enemyView::kRiderLayer);
  auto& secondBody = eng::Collider::box(second.gameObject(), eng::Vec3(1.f), eng::Vec3(0.f), true);
  auto& thirdBody = eng::Collider::box(third.gameObject(), eng::Vec3(1.f), eng::Vec3(0.f), true);
  first.onTriggerEnter(secondBody);
  EXPECT_TRUE(first.inPush);
  EXPECT_TRUE(second.inPush);
  EXPECT_FLOAT_EQ(first.curNitro, 100.f);
  EXPECT_FLOAT_EQ(second.curNitro, 0.f);
  first.onTriggerEnter(thirdBody);
  EXPECT_FALSE(third.inPush) << "a rival already pushed ignores the next contact";
  EXPECT_FLOAT_EQ(third.curNitro, 100.f);
}

// Traffic by where it is and where it drives; in a fight any car ends it;
// other layers do nothing.
TEST_F(EnemyRiderTest, ContactsRouteByTheOtherObjectsLayerAndTheCarsPlace) {
  struct Case {
    const char* what;
    int layer;
    float carDistance;
    bool oncoming;
    bool fighting;
    bool carHit;
    bool pushed;
    float nitro;
    bool punched;
    enemyView::RunState state;
  };
  using S = enemyView::RunState;
  const std::vector<Case> cases = {
      {"ran into a car ahead", enemyView::kCarLayer, 120.f, false, false, true, true, 0.f, false, S::run},
      {"ran into an oncoming car", enemyView::kCarLayer, 120.f, true, false, true, false, 100.f, true, S::run},
      {"hit by a car from behind", enemyView::kCarLayer, 90.f, false, false, true, true, 100.f, false, S::run},
      {"a car during a fight", enemyView::kCarLayer, 120.f, false, true, false, false, 0.f, false, S::run},
      {"a money pickup", 14, 120.f, false, false, false, false, 100.f, false, S::run},
  };
  bootAt(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raceTrackSystem& track = trackWithCar(c.carDistance, 0.5f);
    carView& car = *track.activeCar;
    track.activeCar = nullptr;
    car.backMove = c.oncoming;
    car.gameObject().setLayer(c.layer);
    auto& carBody = eng::Collider::box(car.gameObject(), eng::Vec3(1.f), eng::Vec3(0.f), true);
    enemyView& v = racing();
    // Where the bodies are decides who ran into whom.
    const eng::Transform& body = v.transform();
    car.transform().setPosition(body.position() + body.forward() * (c.carDistance - v.distance));
    car.transform().setRotation(body.rotation() * eng::angleAxis(c.oncoming ? 180.f : 0.f, eng::axis::up));
    if (c.fighting) v.ActivateBattle(true);
    v.onTriggerEnter(carBody);
    EXPECT_EQ(car.inKill, c.carHit);
    EXPECT_EQ(v.inPush, c.pushed);
    EXPECT_FLOAT_EQ(v.curNitro, c.nitro);
    EXPECT_EQ(v.punchHit, c.punched);
    EXPECT_EQ(v.myRunState, c.state);
    if (!c.punched) continue;
    EXPECT_TRUE(v.noNitro);
    v.finishDistance = kFarFinish;
    frames(62, kDt);
    EXPECT_FALSE(v.punchHit);
    EXPECT_NEAR(v.distance, 100.f - track.heroHeadOnPunchDistance, 0.5f) << "the punch throws the rival back";
  }
}

// A race left during the win slow motion hands the next scene a normal clock.
TEST_F(EnemyRiderTest, ARivalGoneDuringTheSlowMotionLeavesTheClockAtFullSpeed) {
  bootAt(0);
  enemyView& v = racing();
  v.ActivateBattle(true);
  v.GetHit(1000.f, v.shift, v.distance);
  frames(5, kDt);
  ASSERT_LT(engine->time().timeScale(), 1.f);
  ASSERT_LT(engine->time().fixedDeltaTime(), 0.02f);
  engine->destroy(v.gameObject());
  frames(1, kDt);
  EXPECT_FLOAT_EQ(engine->time().timeScale(), 1.f);
  EXPECT_FLOAT_EQ(engine->time().fixedDeltaTime(), 0.02f);
}

// In a fight the rival kicks once its delay has run, with the hand on the
// hero's side; a kick asked for during a kick is ignored, the blow lands once
// (whichever of the clip and the timer is first) and the weapon is flat again
// soon after the kick's 0.7 s.
TEST_F(EnemyRiderTest, FightKicksTakeTheHerosSideAndLandOnce) {
  struct Case {
    float heroShift;
    bool leftHand;
  };
  const std::vector<Case> cases = {{-2.f, true}, {2.f, false}, {0.f, false}};
  bootAt(0);
  auto& hero = engine->createObject("heroSystem", &race->gameObject()).addComponent<heroRaceSystem>();
  race->myHeroSystem = &hero;
  hero.mySystem = race;
  race->myState = raceSystem::State::race;
  for (const Case& c : cases) {
    SCOPED_TRACE("hero at " + std::to_string(c.heroShift));
    hero.inBattle = true;
    hero.curHealth = 100.f;
    hero.distance = 100.f;
    hero.shift = c.heroShift;
    auto& v = engine->createObject("rival", arena).addComponent<enemyView>();
    v.leftWeaponParent = &engine->createObject("bitaLeft", &v.gameObject());
    v.rightWeaponParent = &engine->createObject("bitaRight", &v.gameObject());
    v.InitRace(pm, gs.get(), nullptr, race, 100.f);
    enemyContainer r = record();
    r.nitroReduceModificator = 0.f;
    v.SetEnemySettings(r);
    v.StartRace(0.f);
    v.finishDistance = kFarFinish;
    eng::GameObject* kicking = c.leftHand ? v.leftWeaponParent : v.rightWeaponParent;
    eng::GameObject* resting = c.leftHand ? v.rightWeaponParent : v.leftWeaponParent;
    EXPECT_FLOAT_EQ(kicking->transform().localScale().y, 0.f) << "weapons wait flat";
    v.ActivateBattle(true);
    ASSERT_FLOAT_EQ(v.handDelay, 1.f);
    frames(55, kDt);
    EXPECT_FALSE(v.inHandShot);
    frames(8, kDt);
    ASSERT_TRUE(v.inHandShot);
    if (c.leftHand)
      v.MakeRightHandKick();
    else
      v.MakeLeftHandKick();
    frames(15, kDt);
    EXPECT_GT(kicking->transform().localScale().y, 0.5f);
    EXPECT_FLOAT_EQ(resting->transform().localScale().y, 0.f) << "a kick during a kick is ignored";
    EXPECT_FLOAT_EQ(hero.curHealth, 100.f);
    frames(10, kDt);
    const float hit = hero.curHealth;
    EXPECT_LT(hit, 100.f) << "the blow lands";
    v.AnimationShotEvent();
    EXPECT_FLOAT_EQ(hero.curHealth, hit) << "the clip's blow of the same kick does not land again";
    frames(33, kDt);
    EXPECT_FALSE(v.inHandShot);
    EXPECT_NEAR(kicking->transform().localScale().y, 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(hero.curHealth, hit);
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
}

// Hiding the app stops its clock; the win slow motion waits instead of
// starting the hidden game again, and finishes once the app is back.
TEST_F(EnemyRiderTest, TheSlowMotionWaitsWhileTheAppIsHidden) {
  bootAt(0);
  enemyView& v = racing();
  v.ActivateBattle(true);
  v.GetHit(1000.f, v.shift, v.distance);
  frames(5, kDt);
  engine->setFocus(false);
  engine->time().setTimeScale(0.f);
  frames(30, kDt);
  EXPECT_FLOAT_EQ(engine->time().timeScale(), 0.f);
  engine->setFocus(true);
  engine->time().setTimeScale(1.f);
  frames(2, kDt);
  EXPECT_LT(engine->time().timeScale(), 1.f) << "the slow motion goes on";
  frames(60 * 3, kDt);
  EXPECT_FLOAT_EQ(engine->time().timeScale(), 1.f);
}

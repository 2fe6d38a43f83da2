/*
 * Tests the track system of a race: pickups laid in groups, one traffic car at a time, the finish
 * line and the coins of a beaten rival. SetUp prepares settings and templates, a test adjusts
 * them, and build then creates the world and runs Init, which reads those values. From there a
 * test sets the hero's distance by hand, since the hero's own frame is off, and advances the track
 * with frames or TrackStep. The track is straight, so positions can be worked out as plain sums.
 * Random choices are checked through ranges, sets and totals, not through particular draws.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/spline/Spline.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/heroView.h"
#include "game/race/carView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceRewardPrefab.h"
#include "game/race/raceTrackSystem.h"

namespace {

// One frame at 60 a second, the same length the frame counts below assume: 88 frames are 1.47 s.
constexpr float kDt = 1.f / 60.f;

// A traffic car: two wheels, two hazard lights, a trigger on the car layer.
eng::GameObject& buildCar(eng::Engine& e, const std::string& name) {
  eng::GameObject& car = e.createObject(name);
  car.setLayer(heroView::kCarLayer);
  auto& view = car.addComponent<carView>();
  for (const char* w : {"wheelL", "wheelR"}) view.wheels.push_back(&e.createObject(w, &car).transform());
  for (const char* l : {"lightL", "lightR"}) {
    eng::GameObject& light = e.createObject(l, &car);
    light.setActive(false);
    view.lightsObj.push_back(&light);
  }
  eng::Collider::box(car, eng::Vec3(2.f, 1.5f, 4.f), eng::Vec3(0.f), true);
  car.addComponent<eng::RigidBody>();
  return car;
}

// Mesh and effect are separate children because collecting treats them differently: the mesh is
// hidden, the effect shown. The layer given here is the difference between a nitro and a money
// pickup.
eng::GameObject& buildPickup(eng::Engine& e, const std::string& name, int layer) {
  eng::GameObject& p = e.createObject(name);
  p.setLayer(layer);
  auto& reward = p.addComponent<raceRewardPrefab>();
  reward.myMesh = &e.createObject("mesh", &p);
  reward.myFx = &e.createObject("fx", &p);
  reward.myFx->setActive(false);
  eng::Collider::sphere(p, 0.5f, eng::Vec3(0.f), true);
  return p;
}

}  // namespace

// Just what the track system talks to: a straight 1000-long track along +z
// (so a distance is a z and a shift is an x), a race controller with a road
// half-width of 6, a hero system that is only read (its own frame is off),
// a player on main level 0, and the car, pickup and coin templates.
class RaceTrack : public EngineTest {
 protected:
  // Builds no world yet, so a test can still change the level before build runs Init. The level
  // pointer looks into the settings object, which the shared pointer below keeps alive.
  void SetUp() override {
    settings = smallSettings();
    settings->rewardPrice = 100.f;
    level = settings->mainRaceLevels[0].asset.get();
    eng::Templates& t = engine->templates();
    t.add("car", [](eng::Engine& e) -> eng::GameObject& { return buildCar(e, "car"); });
    t.add("van", [](eng::Engine& e) -> eng::GameObject& { return buildCar(e, "van"); });
    // Known to the registry but without a car view, which lets a test list it as a car kind and
    // see it left out.
    t.add("crate", [](eng::Engine& e) -> eng::GameObject& { return e.createObject("crate"); });
    t.add("nitro", [](eng::Engine& e) -> eng::GameObject& { return buildPickup(e, "nitro", heroView::kNitroLayer); });
    t.add("money", [](eng::Engine& e) -> eng::GameObject& { return buildPickup(e, "money", heroView::kMoneyLayer); });
    // The trail is the coin's first child, and the tests look at child(0) for it, so anything
    // added to the coin has to come after it.
    t.add("coin", [](eng::Engine& e) -> eng::GameObject& {
      eng::GameObject& coin = e.createObject("coin");
      e.createObject("trail", &coin).setActive(false);
      return coin;
    });
  }

  // A fresh world, for cases that each need their own.
  void restart() {
    // Platform and log carry over into the new engine, so a save already written can still be read
    // and log lines add up. Pointers such as track and hero refer to the old world until build
    // sets them again.
    engine.reset();
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    SetUp();
  }

  // Has to run before build, because the car pool is made in Init. With these values a car appears
  // 300 ahead of the hero, without a starting delay, and drives at half the hero's start speed; a
  // start speed of 40 gives 20.
  void withCars(std::vector<std::string> kinds, float front = 1.f, float back = 0.f) {
    level->levelHaveCars = true;
    carLevelContainer& c = level->myCarsSettings;
    c.carPrefabs = std::move(kinds);
    c.frontSpawnWeight = front;
    c.backSpawnWeight = back;
    c.carSpawnDistance = 300.f;
    c.carSpeedModifier = 0.5f;
    c.carSpawnStartDelay = 0.f;
    c.carHeadOnPunchTime = 1.f;
  }

  // The player as the save file has it.
  void startPlayer() {
    // The hub is initialised before the player manager that points to it, and the manager's Init
    // comes last, after its references are set. A test that needs a particular save must have
    // written it before this.
    hub.Init();
    pm = &engine->createObject("playerManager").addComponent<playerManager>();
    pm->em = &hub;
    pm->gs = settings.get();
    pm->Init();
  }

  // References are wired first and Init of the track runs last, as it reads the player, the
  // settings and the finish object. The race and hero components are disabled so that nothing but
  // the test moves the hero's distance or speed.
  void build() {
    startPlayer();
    race = &engine->createObject("race").addComponent<raceSystem>();
    race->setEnabled(false);
    race->trackWidth = 6.f;
    hero = &engine->createObject("heroSystem", &race->gameObject()).addComponent<heroRaceSystem>();
    hero->setEnabled(false);
    hero->myHero = &engine->createObject("hero").addComponent<heroView>();
    hero->gs = settings.get();
    hero->pm = pm;
    hero->mySystem = race;
    race->myHeroSystem = hero;
    lm = &engine->createObject("levelManager").addComponent<levelManager>();
    lm->myRace = race;
    eng::GameObject& trackObj = engine->createObject("track");
    track = &trackObj.addComponent<raceTrackSystem>();
    race->myTrackSystem = track;
    spline = &engine->createObject("spline", &trackObj).addComponent<eng::Spline>();
    spline->curve.set({{0.f, 0.f, 0.f}, {0.f, 0.f, 1000.f}}, false);
    track->mySpline = spline;
    finish = &engine->createObject("finish", &trackObj);
    track->myFinishObj = finish;
    track->lm = lm;
    track->gs = settings.get();
    track->pm = pm;
    track->moneyKillPrefab = "coin";
    track->nitroPrefab = "nitro";
    track->moneyPrefab = "money";
    track->Init();
  }

  // The next car, spawned now with the hero where the test put it (the one
  // on the track, if any, is retired first, freeing it for the pick).
  carView& spawn() {
    // Retiring a car brings on its successor by itself, so ActivateCar is needed just when the
    // track is empty. With one kind in the pool the same object comes back, carrying over whatever
    // a test changed on it.
    if (track->activeCar)
      track->DeactivateCar();
    else
      track->ActivateCar();
    EXPECT_NE(track->activeCar, nullptr);
    return *track->activeCar;
  }

  std::vector<carView*> shownCars() const {
    std::vector<carView*> out;
    for (carView* c : track->carPool)
      if (c->gameObject().activeSelf()) out.push_back(c);
    return out;
  }

  // Unlike a plain text search of the log, this counts lines of warning level and passes over
  // errors holding the same words.
  int warnings(const std::string& text) const {
    int n = 0;
    for (const auto& l : log.captured())
      if (l.level == eng::Log::Level::Warning && l.text.find(text) != std::string::npos) ++n;
    return n;
  }

  std::shared_ptr<gameplaySettingsSO> settings;
  levelSettingsSO* level = nullptr;
  eventManager hub;
  playerManager* pm = nullptr;
  raceSystem* race = nullptr;
  heroRaceSystem* hero = nullptr;
  levelManager* lm = nullptr;
  raceTrackSystem* track = nullptr;
  eng::Spline* spline = nullptr;
  eng::GameObject* finish = nullptr;
};

// ---- Set-up ----

TEST_F(RaceTrack, InitLaysTheTrackOfTheRacedLevelThenHidesTheFinish) {
  struct Call {
    std::string race;
    int32_t index;
    bool random;
  };
  // The save holds main level 2 in both rounds. A random level of -1 means none is set, so MAIN 2
  // is laid; a value of 0 or more takes over, so 1 lays RANDOM 1 and the layer is told that it is
  // random.
  for (int32_t randomLevel : {-1, 1}) {
    SCOPED_TRACE(randomLevel);
    restart();
    saveData save = settings->saveDebug->firstStart();
    save.mainLevel = 2;
    save.randomLevel = randomLevel;
    ASSERT_TRUE(settings->saveDebug->makeLoader(platform, log)->WriteToJson(save));
    std::vector<Call> calls;
    eng::GameObject* laidFinish = nullptr;
    // The layer builds the finish line itself, as the content does.
    auto lay = [&](raceTrackSystem& t, const levelSettingsSO& l, int32_t i, bool r) {
      // The finish object comes into being inside the layer callback, so Init must hide it after
      // that call. Hiding the finish earlier would miss this one and leave it visible from the
      // start.
      laidFinish = &engine->createObject("laidFinish", &t.gameObject());
      t.myFinishObj = laidFinish;
      calls.push_back({l.raceName, i, r});
    };
    startPlayer();
    track = &engine->createObject("track").addComponent<raceTrackSystem>();
    track->gs = settings.get();
    track->pm = pm;
    track->layTrack = lay;
    track->Init();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].race, randomLevel >= 0 ? "RANDOM 1" : "MAIN 2");
    EXPECT_EQ(calls[0].index, randomLevel >= 0 ? 1 : 2);
    EXPECT_EQ(calls[0].random, randomLevel >= 0);
    ASSERT_NE(laidFinish, nullptr);
    EXPECT_FALSE(laidFinish->activeSelf());
  }
}

TEST_F(RaceTrack, InitPoolsOneHiddenCarPerKindAndTakesTheLevelsTrafficSettings) {
  // Four kinds go in and two cars come out: "nope" has no template and "crate" has no car view.
  // Each is reported and skipped, and the order of the remaining kinds is kept.
  withCars({"car", "nope", "crate", "van"});
  level->myCarsSettings.carSpawnDistance = 222.f;
  level->myCarsSettings.carSpawnStartDelay = 1.5f;
  level->myCarsSettings.heroHeadOnPunchDistance = 7.f;
  level->myCarsSettings.heroHeadOnPunchTime = 0.75f;
  level->myCarsSettings.carHeadOnPunchShift = 2.5f;
  build();
  ASSERT_EQ(track->carPool.size(), 2u);  // the unknown kind and the one without a car view are left out
  EXPECT_EQ(track->carPool[0]->gameObject().name(), "car");
  EXPECT_EQ(track->carPool[1]->gameObject().name(), "van");
  for (carView* c : track->carPool) {
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_EQ(c->gameObject().parent(), &track->gameObject());
  }
  EXPECT_TRUE(log.contains("Unknown template 'nope'"));
  EXPECT_EQ(warnings("crate"), 1);
  EXPECT_FLOAT_EQ(track->carSpawnDistance, 222.f);
  EXPECT_FLOAT_EQ(track->carSpawnDelay, 1.5f);
  EXPECT_FLOAT_EQ(track->carHeadOnPunchShift, 2.5f);
  EXPECT_FLOAT_EQ(track->carPool[0]->GetHeroHeadOnDistance(), 0.f);  // not driven yet, no track known
  // The head-on values are read through the car but come from the track it was handed when
  // spawned, which is why the same getters gave 0 just above.
  spawn();
  EXPECT_FLOAT_EQ(track->activeCar->GetHeroHeadOnDistance(), 7.f);
  EXPECT_FLOAT_EQ(track->activeCar->GetHeroHeadOnTime(), 0.75f);
  EXPECT_FALSE(finish->activeSelf());
  EXPECT_EQ(track->moneyKillPool.size(), 7u);
}

// ---- Pickups ----

namespace {
// One run of pickups as laid: the object's name as the kind, and the world positions in laying
// order.
struct laidGroup {
  std::string kind;
  std::vector<eng::Vec3> at;
};
}  // namespace

class RaceTrackLayout : public RaceTrack {
 protected:
  // The pickups in the order laid, split into groups: a group is a run of one
  // kind standing on one lateral line.
  std::vector<laidGroup> groups() const {
    std::vector<laidGroup> out;
    for (eng::GameObject* p : track->bonuseList) {
      const eng::Vec3 at = p->transform().position();
      // A new group begins when the kind changes or the x moves by more than 1e-4. Two
      // neighbouring groups of one kind are therefore told apart by their lateral shift alone.
      if (out.empty() || out.back().kind != p->name() || std::abs(out.back().at[0].x - at.x) > 1e-4f)
        out.push_back({p->name(), {}});
      out.back().at.push_back(at);
    }
    return out;
  }
  // Sets the three inputs of the generator and runs it. The list of pickups is not emptied here,
  // so a test that lays more than once clears it in between.
  void lay(float finishCoef, float gap, float start) {
    track->finishCoef = finishCoef;
    track->bonusGroupRandomDistance = gap;
    track->bonusStartDistance = start;
    track->GenerateBonusRewards();
  }
};

TEST_F(RaceTrackLayout, GroupsAreSpacedAndShiftedAsTheirKindSays) {
  build();
  track->myNitroGroups = {{3, 1.f}};
  track->myMoneyGroups = {{2, 1.f}};
  track->nitroDistanceInsideGroup = 6.f;
  track->moneyDistanceInsideGroup = 5.f;
  lay(0.9f, 100.f, 50.f);  // no group runs past the spline's end and wraps
  const auto gs = groups();
  ASSERT_GE(gs.size(), 3u);
  // Gaps are measured from the first pickup of one group to the first of the next, beginning at
  // the start distance of 50. With a base gap of 100 each lies between 100 and 300.
  float last = 50.f;
  for (const laidGroup& g : gs) {
    const bool nitro = g.kind == "nitro";
    ASSERT_EQ(g.at.size(), nitro ? 3u : 2u);
    const float gap = g.at[0].z - last;
    EXPECT_GE(gap, 100.f - 1e-2f);
    EXPECT_LE(gap, 300.f + 1e-2f);
    last = g.at[0].z;
    for (size_t e = 0; e < g.at.size(); ++e) {
      // Items follow their group's first one at the kind's own spacing: a nitro group starting at
      // z = 200 would stand at 200, 206 and 212. They share one x, which must lie within the
      // road's half-width of 6.
      EXPECT_NEAR(g.at[e].z, g.at[0].z + (nitro ? 6.f : 5.f) * static_cast<float>(e), 1e-2f);
      EXPECT_NEAR(g.at[e].y, 0.5f, 1e-4f);
      EXPECT_LE(std::abs(g.at[e].x), 6.f);
    }
  }
  for (eng::GameObject* p : track->bonuseList) EXPECT_EQ(p->parent(), &track->gameObject());
}

// The loop ends when a group would start at or past the end: with gaps of 100
// to 300 the last group starts within 300 of it, wherever the end is.
TEST_F(RaceTrackLayout, GroupsStopAtTheFinishOrAtTheSplinesEndWhicheverIsFirst) {
  build();
  track->myNitroGroups = {{1, 1.f}};
  track->myMoneyGroups = {{1, 1.f}};
  struct Case {
    float finishCoef;
    float end;
  };
  // The end is the nearer of the finish and the spline's end: a coefficient of 0.5 puts it at 500,
  // while 1.5 would put it at 1500 and is held at 1000.
  for (Case c : {Case{0.5f, 500.f}, Case{1.f, 1000.f}, Case{1.5f, 1000.f}}) {
    SCOPED_TRACE(c.finishCoef);
    track->bonuseList.clear();
    lay(c.finishCoef, 100.f, 0.f);
    const auto gs = groups();
    ASSERT_FALSE(gs.empty());
    EXPECT_LT(gs.back().at[0].z, c.end);
    EXPECT_GE(gs.back().at[0].z, c.end - 300.f);
  }
}

// Starting far before the spline (distances wrap), no group reaches the end,
// so the count alone decides how many are laid: length / gap, halves to even.
TEST_F(RaceTrackLayout, TheGroupCountIsTheLengthOverTheGapRoundedHalfToEven) {
  build();
  track->myNitroGroups = {{1, 1.f}};
  track->myMoneyGroups = {{1, 1.f}};
  struct Case {
    float finishCoef, gap;
    size_t groups;
  };
  // Worked out: 1000 / 400 = 2.5 gives 2, 1000 / 80 = 12.5 gives 12, 875 / 250 = 3.5 gives 4 and
  // 1000 / 64 = 15.625 gives 16. A gap of 2001 gives just under a half, hence 0. A gap of 0 cannot
  // be divided by, so it lays nothing and warns.
  for (Case c : {Case{1.f, 400.f, 2u}, Case{1.f, 80.f, 12u}, Case{0.875f, 250.f, 4u}, Case{1.f, 64.f, 16u},
                 Case{1.f, 2001.f, 0u}, Case{1.f, 0.f, 0u}}) {
    SCOPED_TRACE(c.gap);
    track->bonuseList.clear();
    lay(c.finishCoef, c.gap, -100000.f);
    EXPECT_EQ(track->bonuseList.size(), c.groups);
  }
  EXPECT_EQ(warnings("bonusGroupRandomDistance"), 1);  // the gap of 0
}

TEST_F(RaceTrackLayout, TheGroupWeightsChooseNitroOrMoney) {
  build();
  track->myNitroGroups = {{1, 1.f}};
  track->myMoneyGroups = {{1, 1.f}};
  struct Case {
    float nitro, money;
    std::set<std::string> kinds;
  };
  // With both weights at zero the choice falls to nitro and is not skipped. The zero-weight cases
  // also show that a kind without weight does not turn up when the other has some.
  for (const Case& c : {Case{0.f, 0.f, {"nitro"}}, Case{1.f, 0.f, {"nitro"}}, Case{0.f, 1.f, {"money"}},
                        Case{1.f, 1.f, {"nitro", "money"}}}) {
    SCOPED_TRACE(testing::Message() << c.nitro << " " << c.money);
    track->nitroWeight = c.nitro;
    track->moneyWeight = c.money;
    track->bonuseList.clear();
    // The length of 1000 over a gap of 10 gives the hundred groups, so with equal weights a run
    // showing a single kind is practically impossible.
    lay(1.f, 10.f, -100000.f);  // 100 groups
    std::set<std::string> seen;
    for (eng::GameObject* p : track->bonuseList) seen.insert(p->name());
    EXPECT_EQ(seen, c.kinds);
  }
}

TEST_F(RaceTrackLayout, AFailedKindPickWarnsAndSkipsOnlyThatGroup) {
  build();
  track->myNitroGroups = {{1, 0.f}, {1, 0.f}};  // no nitro kind can be picked
  track->myMoneyGroups = {{1, 1.f}};
  lay(1.f, 100.f, -100000.f);  // 10 slots
  const int skipped = warnings("CANT FIND RANDOM REWARD CONTAINER");
  EXPECT_GT(skipped, 0);
  EXPECT_GT(track->bonuseList.size(), 0u);
  // Each slot ends either as one money pickup or as one warning, so the two add up to the ten
  // slots. A failed pick thus neither ends the loop nor gets a second try.
  EXPECT_EQ(static_cast<int>(track->bonuseList.size()) + skipped, 10);
  for (eng::GameObject* p : track->bonuseList) EXPECT_EQ(p->name(), "money");
}

TEST_F(RaceTrackLayout, AWeightedPickTakesTheKindWhoseSliceHoldsTheDraw) {
  build();
  struct Case {
    std::vector<float> weights;
    std::set<int32_t> picked;  // by bonusCount; empty: nothing can be picked
  };
  for (const Case& c : {Case{{0.f, 2.f, 0.f}, {1}}, Case{{1.f, 1.f, 1.f}, {0, 1, 2}}, Case{{0.f, 0.f}, {}},
                        Case{{}, {}}}) {
    track->myNitroGroups.clear();
    // The index is stored as the group's bonusCount, so the picked entry can be recognised from
    // the pointer that comes back.
    for (size_t i = 0; i < c.weights.size(); ++i)
      track->myNitroGroups.push_back({static_cast<int32_t>(i), c.weights[i]});
    log.clearCaptured();
    std::set<int32_t> picked;
    for (int i = 0; i < 60; ++i)
      if (const bonusGroupCountainer* k = track->GetRandomNitroGroup()) picked.insert(k->bonusCount);
    EXPECT_EQ(picked, c.picked);
    // An empty list and a list of zero weights both return null, and each of the 60 draws warns.
    // When something can be picked, no draw may fail, even with zero-weight entries at both ends
    // of the list.
    EXPECT_EQ(warnings("CANT FIND RANDOM REWARD CONTAINER"), c.picked.empty() ? 60 : 0);
  }
}

// ---- Traffic ----

TEST_F(RaceTrack, CarsSpawnAheadOfTheHeroDrivingWithOrTowardsItByTheWeights) {
  struct Case {
    float front, back;
    std::set<bool> oncoming;
  };
  // Without any weight the car drives the hero's way. With equal weights both directions must turn
  // up within 40 spawns, which they do for practically any run of draws.
  for (const Case& c : {Case{1.f, 0.f, {false}}, Case{0.f, 1.f, {true}}, Case{0.f, 0.f, {false}},
                        Case{1.f, 1.f, {false, true}}}) {
    SCOPED_TRACE(testing::Message() << c.front << " " << c.back);
    restart();
    withCars({"car", "van"}, c.front, c.back);
    build();
    hero->distance = 120.f;
    hero->startMoveSpeed = 40.f;
    std::set<bool> oncoming;
    for (int i = 0; i < 40; ++i) {
      carView& car = spawn();
      oncoming.insert(track->carMoveBack);
      EXPECT_EQ(shownCars(), std::vector<carView*>{&car});
      EXPECT_EQ(car.backMove, track->carMoveBack);
      // The hero's 120 plus the spawn distance of 300 gives 420, and the start speed of 40 times
      // the modifier of 0.5 gives 20. Neither depends on the direction.
      EXPECT_FLOAT_EQ(car.distance, 420.f);
      EXPECT_FLOAT_EQ(track->curMoveSpeed, 20.f);
      EXPECT_GE(track->shift, -3.f);
      EXPECT_LE(track->shift, 3.f);
      const eng::Transform& t = car.transform();
      // Both ways the shift puts the car on the same side of the road.
      EXPECT_NEAR(glm::distance(t.position(), eng::Vec3(track->shift, 0.5f, 420.f)), 0.f, 1e-3f);
      // The nose points along the way the car travels: +z with the hero and -z when it is
      // oncoming.
      EXPECT_NEAR(t.forward().z, track->carMoveBack ? -1.f : 1.f, 1e-4f);
    }
    EXPECT_EQ(oncoming, c.oncoming);
  }
}

TEST_F(RaceTrack, TheFirstCarComesTheLevelsDelayAfterTheStart) {
  withCars({"car"});
  level->myCarsSettings.carSpawnStartDelay = 1.5f;
  build();
  track->StartRace();
  frames(88);  // 1.47 s
  EXPECT_EQ(track->activeCar, nullptr);
  // Brings the total to 92 frames or 1.53 s, just past the delay of 1.5 s, so the spawn is
  // bracketed within four frames.
  frames(4);
  ASSERT_NE(track->activeCar, nullptr);
  EXPECT_TRUE(track->carMoving);
  EXPECT_TRUE(track->activeCar->gameObject().activeSelf());
}

TEST_F(RaceTrack, NoCarSpawnsPastTheSplinesEndAndNoRetryIsLeft) {
  withCars({"car"});
  build();
  // 701 + 300 = 1001 lies just past the spline's length of 1000, so no place is left for a car.
  hero->distance = 701.f;
  track->StartRace();
  frames(300);  // 5 s
  EXPECT_EQ(track->activeCar, nullptr);
  EXPECT_TRUE(shownCars().empty());
  // No running tween means that no delayed retry is waiting either. The hero moves on from here,
  // so a later try could not find room.
  EXPECT_EQ(engine->tweens().activeCount(), 0u);
}

TEST_F(RaceTrack, ALevelWithoutCarsRetriesEveryTwoSecondsAndNeverPlacesOne) {
  build();
  EXPECT_TRUE(track->carPool.empty());
  hero->distance = 10.f;
  track->StartRace();
  frames(6);
  // The track's distance serves as a clock: a try sets it to the hero's place plus 300 even if no
  // car can be shown, here 10 + 300 = 310.
  EXPECT_FLOAT_EQ(track->distance, 310.f);  // the first try took the hero's place
  hero->distance = 20.f;
  frames(108);  // 1.9 s after the first try
  // Moving the hero alone must not change the value. After 114 frames the second try is still due,
  // and after 126, or 2.1 s, it has run and gives 20 + 300 = 320.
  EXPECT_FLOAT_EQ(track->distance, 310.f);
  frames(12);
  EXPECT_FLOAT_EQ(track->distance, 320.f);
  hero->distance = 30.f;
  frames(120);
  EXPECT_FLOAT_EQ(track->distance, 330.f);
  EXPECT_EQ(track->activeCar, nullptr);
  EXPECT_FALSE(track->carMoving);
}

TEST_F(RaceTrack, ACarMoreThanTwentyBehindIsReplacedAtOnceAhead) {
  withCars({"car", "van"});
  build();
  struct Case {
    float behind;
    bool replaced;
  };
  // The limit is strict: a car exactly 20 behind stays and one 20.1 behind goes. For the last case
  // the hero is at 380, so the next car appears at 680.
  for (Case c : {Case{19.9f, false}, Case{20.f, false}, Case{20.1f, true}, Case{80.f, true}}) {
    SCOPED_TRACE(c.behind);
    hero->distance = 0.f;
    carView& car = spawn();
    hero->distance = car.distance + c.behind;
    // A step of zero time runs the checks without moving the car, so the distance set up on the
    // line before is exactly what gets compared.
    track->TrackStep(0.f);
    ASSERT_EQ(shownCars().size(), 1u);
    EXPECT_TRUE(track->carMoving);
    EXPECT_FLOAT_EQ(track->activeCar->distance, c.replaced ? hero->distance + 300.f : 300.f);
    EXPECT_FLOAT_EQ(track->distance, track->activeCar->distance);
  }
}

TEST_F(RaceTrack, ACarDrivesAtHalfTheHerosStartSpeedEachWay) {
  for (float back : {0.f, 1.f}) {
    SCOPED_TRACE(back);
    restart();
    withCars({"car"}, 1.f - back, back);
    build();
    hero->startMoveSpeed = 30.f;
    carView& car = spawn();
    // Sixty steps of 0.05 s make 3 s, and half of 30 is 15 a second, so the car covers 45: from
    // 300 to 345, or to 255 when it is oncoming.
    frames(60, 0.05f);  // 3 s at 15 a second
    EXPECT_NEAR(car.distance, back > 0.f ? 255.f : 345.f, 0.2f);
    EXPECT_NEAR(car.transform().position().z, car.distance, 0.2f);
  }
}

TEST_F(RaceTrack, HazardLightsBlinkOnlyWhileTheCarIsUpToFiftyAhead) {
  withCars({"car"});
  build();
  struct Case {
    float ahead;
    bool blinks;
  };
  // The range is open at both ends: a car level with the hero and one exactly 50 ahead do not
  // blink. The car is respawned for each case, and the dark cases after the lit ones show that a
  // retired car's blink does not carry over.
  for (Case c : {Case{-1.f, false}, Case{0.f, false}, Case{0.5f, true}, Case{49.9f, true}, Case{50.f, false},
                 Case{120.f, false}}) {
    SCOPED_TRACE(c.ahead);
    hero->distance = 0.f;
    carView& car = spawn();
    hero->distance = car.distance - c.ahead;
    track->TrackStep(0.f);
    EXPECT_EQ(car.blinking, c.blinks);
    EXPECT_EQ(car.lightsObj[0]->activeSelf(), c.blinks);
  }
}

TEST_F(RaceTrack, OneBlinkIsFiveFlashesAndIsNotRestartedWhileItRuns) {
  withCars({"car"});
  build();
  carView& car = spawn();
  hero->distance = car.distance - 10.f;
  int flashes = 0;
  bool wasOn = false;
  for (int f = 0; f < 130; ++f) {  // 2.17 s, the car still close ahead every frame
    frames(1);
    const bool on = car.lightsObj[1]->activeSelf();
    // Counts the change from dark to lit, so a flash that lasts several frames counts once.
    if (on && !wasOn) ++flashes;
    wasOn = on;
    // The eighteenth frame is at 0.3 s. If each approach check restarted the blink, the light
    // would be at the beginning of a flash here and not dark.
    if (f == 17) {
      EXPECT_FALSE(on);  // 0.3 s: the first flash is over and not begun again
    }
  }
  EXPECT_EQ(flashes, 6);  // five, then the next approach check starts another
  car.StopWheelRotation();
}

TEST_F(RaceTrack, TheFinishLineShowsInTheLastFiveHundredAtItsPlace) {
  build();
  track->finishCoef = 0.8f;
  track->StartRace();
  // 0.8 of the 1000-long spline puts the finish at z = 800. StartRace places it, while it stays
  // hidden until the hero is near.
  EXPECT_NEAR(glm::distance(finish->transform().position(), eng::Vec3(1.f, 0.5f, 800.f)), 0.f, 1e-3f);
  // 800 - 500 = 300 is the limit, and the hero at exactly 300 does not see the line yet; at 300.5
  // it appears.
  for (float h : {0.f, 299.f, 300.f}) {
    hero->distance = h;
    track->TrackStep(kDt);
    EXPECT_FALSE(finish->activeSelf()) << h;
  }
  hero->distance = 300.5f;
  track->TrackStep(kDt);
  EXPECT_TRUE(finish->activeSelf());
}

// ---- Hits ----

TEST_F(RaceTrack, AHitChangesTheCarsSpeedAtOnceThenEasesBackOverASecond) {
  withCars({"car"});
  build();
  // Half of 20 makes 10 the speed the car returns to. The peaks in the table are what the speed
  // jumps to on a hit, above that for one from behind and below it for the other.
  hero->startMoveSpeed = 20.f;
  struct Case {
    bool fromBehind;  // the hero runs into the car (HitBack), else the car into the hero
    float peak;
  };
  for (Case c : {Case{true, 30.f}, Case{false, 3.f}}) {
    SCOPED_TRACE(c.fromBehind);
    carView& car = spawn();
    frames(1);
    int done = 0;
    auto cb = [&done] { ++done; };
    if (c.fromBehind)
      track->HitCarBack(cb);
    else
      track->HitCarFront(cb);
    EXPECT_TRUE(track->changingSpeed);
    // The hit itself already applies the first frame of the easing, so the full peak is not seen:
    // from behind it reads 30 - 20 / 60, about 29.67.
    EXPECT_NEAR(track->curMoveSpeed, c.peak + (10.f - c.peak) * kDt, 1e-3f);
    // Both calls carry the same callback, so if either were accepted the count of finished hits
    // would go past 1.
    track->HitCarBack(cb);  // ignored while the speed changes
    track->HitCarFront(cb);
    frames(29);
    // Halfway through the second the steady easing stands midway: 20 after a hit from behind and
    // 6.5 after one from the front.
    EXPECT_NEAR(track->curMoveSpeed, c.peak + (10.f - c.peak) * 30.f * kDt, 1e-3f);
    frames(29);
    EXPECT_EQ(done, 0);
    frames(3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(track->changingSpeed);
    EXPECT_FLOAT_EQ(track->curMoveSpeed, 10.f);
    frames(60);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(car.wheelRotate);
    track->DeactivateCar();
  }
}

TEST_F(RaceTrack, AHeadOnHitPushesTheCarTwentyOnAndFourOutwardThenParksItFiveSeconds) {
  for (float side : {1.f, -1.f}) {
    SCOPED_TRACE(side);
    restart();
    withCars({"car"}, 0.f, 1.f);
    build();
    hero->startMoveSpeed = 20.f;
    carView& car = spawn();
    // The random shift is replaced by 1.5 to a known side, so the outward push of 4 must end at
    // 5.5 on that same side and not always towards +x.
    track->shift = side * 1.5f;
    frames(1);
    const float hitAt = track->distance;
    car.HitBack();
    EXPECT_TRUE(track->killCar);
    EXPECT_FALSE(car.wheelRotate);
    EXPECT_TRUE(car.inKill);
    EXPECT_TRUE(car.lightsObj[0]->activeSelf());
    frames(13);
    EXPECT_FALSE(car.inKill);  // contacts count again after 0.2 s
    frames(46);
    EXPECT_TRUE(car.lightsObj[0]->activeSelf());  // the push is not over yet
    // 61 frames after the hit, just past the head-on time of 1 s that withCars sets, the push has
    // ended and the lights are off. The car has gone 20 further along the track although it was
    // driving the other way.
    frames(2);
    EXPECT_NEAR(track->distance, hitAt + 20.f, 1e-3f);
    EXPECT_NEAR(track->shift, side * 5.5f, 1e-3f);
    EXPECT_NEAR(car.transform().position().x, side * 5.5f, 1e-3f);
    EXPECT_FALSE(car.lightsObj[0]->activeSelf());
    frames(290);  // 4.83 s parked
    EXPECT_TRUE(track->killCar);
    EXPECT_NEAR(track->distance, hitAt + 20.f, 1e-3f);
    // 302 frames in all, or 5.03 s: the parking time counts from the hit and not from the end of
    // the push. The next frame shows the car moving towards the hero again.
    frames(12);
    EXPECT_FALSE(track->killCar);
    EXPECT_TRUE(car.wheelRotate);
    frames(1);
    EXPECT_LT(track->distance, hitAt + 20.f);  // driving towards the hero again
  }
}

TEST_F(RaceTrack, AtTheFinishACarAheadKeepsPaceAndOneBesideOrBehindShrinksAway) {
  withCars({"car"});
  build();
  struct Case {
    float ahead;
    bool keepsPace;
  };
  for (Case c : {Case{10.f, true}, Case{0.f, false}, Case{-5.f, false}}) {
    SCOPED_TRACE(c.ahead);
    hero->distance = 0.f;
    carView& car = spawn();
    // A case that shrinks the car leaves it at scale 0, and the pool's single car is used again,
    // so the size is restored here.
    car.transform().setLocalScale(eng::Vec3(1.f));
    hero->distance = car.distance - c.ahead;
    hero->curSpeed = 77.f;
    // A car ahead takes over the hero's current speed of 77 and remains solid. One level with the
    // hero counts as not ahead, so like the car behind it stops, loses its collider and shrinks to
    // nothing within 15 frames.
    track->KillCar();
    frames(15);
    eng::Collider* collider = car.gameObject().getComponent<eng::Collider>();
    EXPECT_EQ(track->carMoving, c.keepsPace);
    EXPECT_EQ(collider->enabled(), c.keepsPace);
    EXPECT_NEAR(car.transform().localScale().x, c.keepsPace ? 1.f : 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(track->curMoveSpeed, c.keepsPace ? 77.f : 0.f);
    // Undoes what the shrinking case switched off, so the next case starts with a working car.
    collider->setEnabled(true);
    track->DeactivateCar();
  }
}

// ---- The car itself ----

TEST_F(RaceTrack, ACarsWheelsTurnTwentyDegreesAFrameUntilStopped) {
  withCars({"car"});
  build();
  carView& car = spawn();
  EXPECT_TRUE(car.myRigi && car.myRigi->isKinematic());
  const eng::Quat start = car.wheels[0]->localRotation();
  frames(3);
  const float turned = eng::angleBetween(start, car.wheels[0]->localRotation());
  EXPECT_NEAR(turned, 60.f, 1e-2f);
  // The x part of a rotation is the sine of half its angle. For 60 degrees that is sin 30 = 0.5,
  // which shows that the turn is about the wheel's x axis and not merely of the right size.
  EXPECT_NEAR(std::abs((glm::inverse(start) * car.wheels[0]->localRotation()).x), std::sin(glm::radians(30.f)), 1e-4f);
  car.StopWheelRotation();
  // One frame passes before the reference is taken, so a last turn already under way cannot be
  // mistaken for a wheel that did not stop.
  frames(1);
  const eng::Quat stopped = car.wheels[1]->localRotation();
  frames(3);
  EXPECT_NEAR(eng::angleBetween(stopped, car.wheels[1]->localRotation()), 0.f, 1e-3f);
  car.StartWheelRotation();
  car.StartWheelRotation();  // one spin, however often it is asked
  frames(1);
  EXPECT_NEAR(eng::angleBetween(stopped, car.wheels[1]->localRotation()), 20.f, 1e-2f);
}

// ---- Pickups and coins ----

TEST_F(RaceTrack, ACollectedPickupFliesIntoTheHeroAndIsGoneTwoSecondsLater) {
  build();
  eng::GameObject& pickup = *engine->instantiate("nitro", &track->gameObject());
  pickup.transform().setPosition(eng::Vec3(2.f, 0.5f, 50.f));
  auto& reward = *pickup.getComponent<raceRewardPrefab>();
  // These references turn null when their object is destroyed, which lets the end of the test ask
  // safely; the plain pointers would dangle by then.
  eng::Ref<eng::GameObject> mesh(reward.myMesh), fx(reward.myFx), self(pickup);
  eng::GameObject& heroObj = hero->myHero->gameObject();
  reward.GetReward(heroObj.transform());
  reward.GetReward(heroObj.transform());  // a second contact changes nothing
  EXPECT_FALSE(pickup.getComponent<eng::Collider>()->enabled());
  // Pickup and effect become children of the hero at once, so they keep up with a moving hero, and
  // the flight is an approach to the local origin.
  EXPECT_EQ(pickup.parent(), &heroObj);
  EXPECT_EQ(fx->parent(), &heroObj);
  EXPECT_TRUE(fx->activeSelf());
  // After 13 frames, 0.22 s, the flight is over: the mesh is hidden and the pickup has shrunk to
  // 0.2 at the hero, while the effect stays visible one unit above.
  frames(13);
  EXPECT_FALSE(mesh->activeSelf());
  EXPECT_NEAR(glm::length(pickup.transform().localPosition()), 0.f, 1e-4f);
  EXPECT_NEAR(pickup.transform().localScale().x, 0.2f, 1e-4f);
  EXPECT_NEAR(glm::distance(fx->transform().localPosition(), eng::Vec3(0.f, 1.f, 0.f)), 0.f, 1e-4f);
  // 113 frames are 1.88 s and 123 are 2.05 s, which brackets the removal around two seconds. The
  // effect goes at that time too, though it was moved to the hero on its own.
  frames(100);
  EXPECT_NE(self.get(), nullptr);
  frames(10);
  EXPECT_EQ(self.get(), nullptr);
  EXPECT_EQ(fx.get(), nullptr);
}

TEST_F(RaceTrack, BeatenRivalCoinsFlyToTheHeroPayOnceAndReturnToThePool) {
  build();
  eng::GameObject& heroObj = hero->myHero->gameObject();
  heroObj.transform().setPosition(eng::Vec3(0.f, 0.5f, 200.f));
  track->ActivateMoneyKill(eng::Vec3(1.f, 0.5f, 195.f));
  // The coins hang on the hero from the first moment, while their way out is measured in world
  // space from the rival's position.
  for (eng::GameObject* coin : track->moneyKillPool) {
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(coin->parent(), &heroObj);
    EXPECT_FALSE(coin->child(0).activeSelf());
  }
  frames(29);  // nearly at the far point
  for (eng::GameObject* coin : track->moneyKillPool) {
    EXPECT_FALSE(coin->child(0).activeSelf());
    const eng::Vec3 out = coin->transform().position() - eng::Vec3(1.f, 0.5f, 195.f);
    EXPECT_GE(out.z, 10.f - 0.1f);  // out ahead of the rival: 10 to 29 along, 5 either side
    EXPECT_LE(out.z, 29.f + 0.1f);
    EXPECT_LE(std::abs(out.x), 5.f + 0.1f);
    EXPECT_NEAR(out.y, 0.5f, 0.1f);
  }
  frames(2);  // past 0.5 s
  // The trail stays off on the way out and comes on for the flight back, which begins at 0.5 s; 31
  // frames are 0.52 s.
  for (eng::GameObject* coin : track->moneyKillPool) EXPECT_TRUE(coin->child(0).activeSelf());
  EXPECT_EQ(hero->raceMoneyReward, 0);
  frames(23);  // 0.9 s
  for (eng::GameObject* coin : track->moneyKillPool) {
    EXPECT_NEAR(glm::distance(coin->transform().localPosition(), eng::Vec3(0.f, 2.f, 0.f)), 0.f, 0.05f);
    EXPECT_NEAR(coin->transform().localScale().x, 0.2f, 0.01f);
  }
  frames(2);
  const int32_t paid = hero->raceMoneyReward;
  // A coin that arrives is hidden, handed back to the track object and has its trail switched off,
  // so the next beaten rival finds the pool as Init left it.
  for (eng::GameObject* coin : track->moneyKillPool) {
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->parent(), &track->gameObject());
    EXPECT_FALSE(coin->child(0).activeSelf());
  }
  frames(120);
  EXPECT_EQ(hero->raceMoneyReward, paid);
  // The amount is not written down here: one direct call of the reward on a cleared total gives
  // the figure to compare with. Seven coins landing must add up to that single payment.
  hero->raceMoneyReward = 0;
  hero->GetMoneyKillReward();
  EXPECT_GT(paid, 0);
  EXPECT_EQ(paid, hero->raceMoneyReward);  // exactly one rival's money
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/PhysicsRace.h"
#include "content/RaceTrack.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/fx/Trail.h"
#include "engine/physics/RigidBody.h"
#include "game/race/physics/bikeExternalInput.h"
#include "game/race/physics/motorbikePhysics.h"
#include "game/race/physics/racePhysicsHeroView.h"

// The physics race on the scene the game builds for it (the real bike on a
// flat road box), with settings whose numbers are easy to follow: one tap
// fills the tap phase to its cap, and nothing drains it.
class PhysicsRaceTest : public GameSceneTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  static constexpr float kGrid = 100.f;

  static std::shared_ptr<gameplaySettingsSO> physicsSettings(int engineLevel, bool multiTouch = false) {
    auto s = smallSettings();
    for (auto& e : s->myEngineLevels) e.mySpeed = {e.mySpeed.maxSpeed, 50.f, 50.f, 0.f, 4.f};
    for (auto& w : s->myWheelsLevels) w.mySpeed = {w.mySpeed.maxSpeed, 0.f, 0.f, 0.f, 0.f};
    s->startMaxSpeed = 20.f;
    s->multyTouch = multiTouch;
    s->raceDetlaTouchRecoverySpeed = 3.f;
    s->raceDeltaTouchScreenDivider = 4.f;
    auto debug = std::make_shared<saveDebugSO>(*s->saveDebug.asset);
    debug->startEngineLevel = engineLevel;
    s->saveDebug.asset = debug;
    return s;
  }

  // A scene with the physics race switched on and its bike on the grid.
  void bootPhysics(std::shared_ptr<gameplaySettingsSO> settings) {
    sceneOptions o;
    o.usePhysicsRace = true;
    o.tweak = [this] {
      eng::GameObject& root = physicsRace->gameObject();
      // In pieces: a ray down onto one box thousands of units long misses far from its middle.
      for (float z = 0.f; z < 2000.f; z += 100.f) {
        eng::GameObject& road = engine->createObject("road", &root);
        road.setLayer(content::kRaceRoadLayer);
        eng::Collider::box(road, {60.f, 0.2f, 100.f}, {0.f, -0.1f, z + 50.f});
      }
      bike = &content::buildPhysicsBike(*engine, root, {0.f, 0.5f, kGrid}, nullptr);
      physicsRace->myHeroSystem->myHero = bike;
      physicsRace->startLine = kGrid;
      physicsRace->finishLine = kGrid + content::kPhysicsFinishDistance;
    };
    boot(std::move(settings), o);
    hub.listen(*em, {EventTypes::UI_BLACKSCREEN, EventTypes::STOP_RACE_UI_TEXT, EventTypes::ACTIVATE_TUTOR,
                     EventTypes::DEACTIVATE_TUTOR, EventTypes::ACTIVATE_WIN_RACE, EventTypes::INCREASE_MAIN_LEVEL});
    hero = physicsRace->myHeroSystem;
  }
  // Another scene in the same world: the old one goes, and so does its save,
  // so the new settings' first-start levels apply.
  void rebootPhysics(std::shared_ptr<gameplaySettingsSO> settings) {
    engine->destroyImmediate(start->gameObject());
    std::filesystem::remove(platform.persistentDataPath() + "/myData.json");
    std::filesystem::remove(platform.persistentDataPath() + "/myData.json.bak");
    hub.raised.clear();
    bootPhysics(std::move(settings));
  }

  void goRace(float dt = kDt) {
    frames(static_cast<int>(0.8f / dt), dt);
    em->InvokeEvent(EventTypes::GO_RACE);
    runUntil(racePhysicsSystem::State::ready, 3.f, dt);
  }
  // Frames until the race is in `s`; fails after `limit` seconds.
  void runUntil(racePhysicsSystem::State s, float limit, float dt = kDt) {
    for (float t = 0.f; physicsRace->myState != s && t < limit; t += dt) engine->frame(dt);
    ASSERT_EQ(physicsRace->myState, s);
  }
  // To the lobby's race, past the orbit with a press, `taps` taps in the tap phase, and off.
  void raceWithTaps(int taps) {
    goRace();
    tap();
    runUntil(racePhysicsSystem::State::speedTap, 1.f);
    for (int i = 0; i < taps; ++i) tap();
    runUntil(racePhysicsSystem::State::race, 4.7f);
  }
  void tap(eng::Vec2 at = {200.f, 300.f}) {
    engine->input().pointerDown(at);
    frames(1, kDt);
    engine->input().pointerUp(at);
    frames(1, kDt);
  }
  int count(const std::string& line) const {
    return static_cast<int>(std::count(hub.raised.begin(), hub.raised.end(), line));
  }
  eng::Vec3 bikeAt() const { return bike->transform().position(); }

  hubRecorder hub;
  racePhysicsHeroView* bike = nullptr;
  racePhysicalHeroSystem* hero = nullptr;
};

TEST_F(PhysicsRaceTest, TheRaceGoesThroughItsStatesWithTheirLinesHintsAndHud) {
  bootPhysics(physicsSettings(0));
  goRace();
  EXPECT_TRUE(log.contains("RACE PHYS SET STATE ready"));
  EXPECT_TRUE(calls.has("raceLine.Init(1)")) << "the race line shows the lone rider";
  runUntil(racePhysicsSystem::State::speedTap, 6.2f);
  EXPECT_TRUE(log.contains("RACE PHYS SET STATE speedTap"));
  EXPECT_TRUE(calls.has("timer.ActivateTimer(3,1.5)"));
  EXPECT_EQ(count("ACTIVATE_TUTOR 2"), 1);
  runUntil(racePhysicsSystem::State::race, 4.7f);
  EXPECT_TRUE(log.contains("RACE PHYS SET STATE race"));
  EXPECT_TRUE(log.contains("HERO START RACE speed 20 max 11"));
  EXPECT_EQ(count("DEACTIVATE_TUTOR 2"), 1);
  EXPECT_TRUE(calls.has("speed.ActivateRace(1)"));
  EXPECT_TRUE(calls.has("raceLine.ActivateLine(1)"));
  calls.lines.clear();
  frames(60, kDt);
  EXPECT_FALSE(calls.of("raceLine.UpdateRaceLine(1)").empty()) << "one progress a frame, the hero's";
  EXPECT_FALSE(calls.of("speed.SpeedUpdate").empty());
  EXPECT_GT(bikeAt().z, kGrid + 5.f) << "the bike rides off the grid on its own throttle";

  em->InvokeEvent(EventTypes::GO_LOBBY);
  frames(90, kDt);
  EXPECT_EQ(physicsRace->myState, racePhysicsSystem::State::wait);
  EXPECT_TRUE(log.contains("RACE PHYS SET STATE wait"));
  EXPECT_FALSE(physicsRace->gameObject().activeSelf());
}

TEST_F(PhysicsRaceTest, TwoPressesInTheSkipWindowBlackTheScreenTwiceButSkipOnce) {
  bootPhysics(physicsSettings(0));
  goRace();
  hub.raised.clear();
  tap();
  tap();
  EXPECT_EQ(physicsRace->myState, racePhysicsSystem::State::ready) << "the skip waits 0.25 s";
  frames(20, kDt);
  EXPECT_EQ(physicsRace->myState, racePhysicsSystem::State::speedTap);
  EXPECT_EQ(count("UI_BLACKSCREEN"), 2);
  EXPECT_EQ(count("STOP_RACE_UI_TEXT"), 1);
  int entered = 0;
  for (const auto& l : log.captured())
    if (l.text == "RACE PHYS SET STATE speedTap") ++entered;
  EXPECT_EQ(entered, 1);
  tap();
  frames(20, kDt);
  EXPECT_EQ(count("UI_BLACKSCREEN"), 2) << "a press after the orbit is a tap, not a skip";
  runUntil(racePhysicsSystem::State::race, 4.7f);
  frames(static_cast<int>(2.f / kDt), kDt);
  EXPECT_EQ(physicsRace->myState, racePhysicsSystem::State::race) << "the orbit's own end was killed";
}

TEST_F(PhysicsRaceTest, TheStartSpeedRunsFrom20WithoutTapsTo30Or60ByTheEngine) {
  struct start {
    int engineLevel;
    int taps;
    float speed;
  };
  const start cases[] = {{0, 0, 20.f}, {0, 3, 30.f}, {2, 3, 60.f}, {2, 0, 20.f}, {1, 3, 45.f}};
  bool first = true;
  for (const start& c : cases) {
    SCOPED_TRACE("engine " + std::to_string(c.engineLevel) + ", taps " + std::to_string(c.taps));
    if (first)
      bootPhysics(physicsSettings(c.engineLevel));
    else
      rebootPhysics(physicsSettings(c.engineLevel));
    first = false;
    raceWithTaps(c.taps);
    EXPECT_FLOAT_EQ(hero->startSpeed, c.speed);
    EXPECT_FLOAT_EQ(bike->targetSpeed, c.speed);
    frames(static_cast<int>(5.f / kDt), kDt);
    EXPECT_NEAR(bike->ForwardSpeed(), c.speed, 0.5f) << "the bike reaches the start speed and holds it";
  }
}

// Each race's tap phase starts from nothing, and the level record reports the
// progress the phase built (this fixture's settings never drain it).
TEST_F(PhysicsRaceTest, EachRaceBuildsItsOwnStartAndTheRecordReportsItsTapProgress) {
  bootPhysics(physicsSettings(0));
  const struct {
    int taps;
    float speed;
    float progress;
  } races[] = {{3, 30.f, 1.f}, {0, 20.f, 0.f}};
  for (const auto& r : races) {
    SCOPED_TRACE("taps " + std::to_string(r.taps));
    raceWithTaps(r.taps);
    EXPECT_FLOAT_EQ(hero->startSpeed, r.speed);
    const AnalyticsEvents::LevelProperties p = gm->GenerateLevelProperties();
    EXPECT_FLOAT_EQ(p.MaxSpeedLevelProg, r.progress);
    EXPECT_EQ(p.NoNitroRaceCount, 0);
    em->InvokeEvent(EventTypes::GO_LOBBY);
    runUntil(racePhysicsSystem::State::wait, 2.f);
  }
  EXPECT_FALSE(log.contains("LEVEL RECORD WITHOUT LOBBY OR RACE CONTROLLER"));
}

// A drag from one edge of the screen to the other asks for more than the
// road: the lane stops at 8 units from the axis, and the bike follows it.
TEST_F(PhysicsRaceTest, AWholeScreenDragClampsTheLaneAndTheBikeSlidesThere) {
  const float w = 1080.f;
  struct drag {
    const char* name;
    float from, to, lane;
  };
  // Each drag starts from where the last one left the bike: 0 + 12 stops at 8,
  // 8 - 12 is -4 and within the road, -4 - 12 stops at -8.
  const drag cases[] = {
      {"left to right", 0.f, w, 8.f}, {"back across", w, 0.f, -4.f}, {"on to the left", w, 0.f, -8.f}};
  bootPhysics(physicsSettings(0));
  goRace();
  tap();
  runUntil(racePhysicsSystem::State::race, 6.f);
  for (const drag& c : cases) {
    SCOPED_TRACE(c.name);
    engine->input().pointerDown({c.from, 300.f});
    frames(1, kDt);
    for (int i = 1; i <= 10; ++i) {
      engine->input().pointerMove({c.from + (c.to - c.from) * static_cast<float>(i) / 10.f, 300.f});
      frames(1, kDt);
    }
    EXPECT_NEAR(hero->targetPos.x, c.lane, 0.02f);
    frames(static_cast<int>(2.5f / kDt), kDt);
    EXPECT_NEAR(bikeAt().x, c.lane, 0.5f);
    engine->input().pointerUp({c.to, 300.f});
    frames(1, kDt);
    const float x = bikeAt().x;
    frames(30, kDt);
    EXPECT_NEAR(bikeAt().x, x, 0.3f) << "released, the bike stops drifting sideways";
  }
}

TEST_F(PhysicsRaceTest, WithMultiTouchTheBikeKeepsItsLaneWhileTheSteeringFollowsTheFinger) {
  bootPhysics(physicsSettings(0, true));
  goRace();
  tap();
  runUntil(racePhysicsSystem::State::speedTap, 1.f);
  tap();
  EXPECT_EQ(hero->targetSpeed, 0.f) << "a single-pointer press adds nothing in multi-touch mode";
  engine->input().touchDown(3, {200.f, 300.f});
  frames(1, kDt);
  engine->input().touchUp(3);
  frames(1, kDt);
  EXPECT_GT(hero->targetSpeed, 0.f) << "a finger does";
  runUntil(racePhysicsSystem::State::race, 4.7f);
  const float lane = bikeAt().x;
  engine->input().touchDown(5, {300.f, 300.f});
  frames(1, kDt);
  float strongest = 0.f;
  for (int i = 1; i <= 20; ++i) {
    engine->input().touchMove(5, {300.f + 30.f * static_cast<float>(i), 300.f});
    frames(1, kDt);
    strongest = std::min(strongest, hero->deltaProg);
  }
  EXPECT_LT(strongest, -0.3f) << "a drag to the right steers right (a negative value)";
  EXPECT_FALSE(bike->pressed) << "the view is not told of a finger";
  frames(60, kDt);
  // Only the tyres' own push along the slightly turned bike moves it; a
  // single-pointer drag this long would have moved the lane by units.
  EXPECT_NEAR(bikeAt().x, lane, 0.3f);
  engine->input().touchUp(5);
  frames(1, kDt);
  EXPECT_FALSE(hero->pressed);
  EXPECT_EQ(hero->curTouchId, -1);
}

TEST_F(PhysicsRaceTest, CrossingTheFinishWinsFirstPlaceOnceAndTheBikeBrakes) {
  bootPhysics(physicsSettings(0));
  goRace();
  tap();
  runUntil(racePhysicsSystem::State::race, 6.f);
  frames(30, kDt);
  bike->transform().setPosition({0.f, 0.5f, physicsRace->finishLine - 3.f});
  runUntil(racePhysicsSystem::State::finish, 2.f);
  frames(5, kDt);
  EXPECT_EQ(count("ACTIVATE_WIN_RACE 0"), 1);
  EXPECT_EQ(count("INCREASE_MAIN_LEVEL"), 1);
  EXPECT_EQ(calls.of("win.ActivatePanel(0,").size(), 1u);
  EXPECT_TRUE(log.contains("RACE PHYS SET STATE finish"));
  const float fast = bike->ForwardSpeed();
  frames(60, kDt);
  EXPECT_LT(bike->ForwardSpeed(), fast - 5.f) << "past the line the throttle closes to a brake";
  EXPECT_GE(bike->ForwardSpeed(), 0.f);
  EXPECT_EQ(count("ACTIVATE_WIN_RACE 0"), 1) << "the finish is entered once";
}

// The bike is stepped at the engine's fixed delta whatever the frame rate, so
// the same drag played at 10 and at 144 frames a second ends in one place.
TEST_F(PhysicsRaceTest, TheSameDragAtTenAndAtAHundredFortyFourFramesEndsInOnePlace) {
  auto ride = [this](float dt) {
    goRace(dt);
    engine->input().pointerDown({200.f, 300.f});
    engine->frame(dt);
    engine->input().pointerUp({200.f, 300.f});
    runUntil(racePhysicsSystem::State::race, 6.f, dt);
    float t = 0.f;
    auto until = [&](float end) {
      for (; t < end - 1e-4f; t += dt) engine->frame(dt);
    };
    until(0.5f);
    engine->input().pointerDown({300.f, 300.f});
    until(1.f);
    engine->input().pointerMove({700.f, 300.f});
    until(3.f);
    engine->input().pointerUp({700.f, 300.f});
    until(5.f);
    return bikeAt();
  };
  bootPhysics(physicsSettings(0));
  const eng::Vec3 slow = ride(0.1f);
  rebootPhysics(physicsSettings(0));
  const eng::Vec3 fast = ride(1.f / 144.f);
  EXPECT_GT(slow.x, 2.f) << "the drag moved the bike";
  EXPECT_NEAR(slow.x, fast.x, 0.5f);
  EXPECT_NEAR(slow.z, fast.z, 2.5f);
  EXPECT_NEAR(slow.y, fast.y, 0.05f);
}

// The bike's own rules, one fixed step at a time, on a bike with no model.
class PhysicsBikeRules : public EngineTest {
 protected:
  void SetUp() override {
    eng::GameObject& road = engine->createObject("road");
    road.setLayer(content::kRaceRoadLayer);
    eng::Collider::box(road, {60.f, 0.2f, 100.f}, {0.f, -0.1f, 0.f});
    eng::GameObject& holder = engine->createObject("race");
    bike = &content::buildPhysicsBike(*engine, holder, {0.f, 0.5f, 0.f}, nullptr);
    eng::GameObject& streak = engine->createObject("streak", &bike->gameObject());
    trail = &streak.addComponent<eng::Trail>();
    bike->myTrails = {trail};
    frames(1, 0.f);
    bike->Init(nullptr, nullptr);
    body = bike->myRigi;
  }
  // The bike at `at`, moving at `v`, then one fixed step of the rule.
  eng::Vec3 stepFrom(eng::Vec3 at, eng::Vec3 v) {
    bike->transform().setPosition(at);
    body->setVelocity(v);
    bike->PhysicsStep(dt);
    return body->velocity();
  }
  const float dt = 0.02f;
  racePhysicsHeroView* bike = nullptr;
  eng::RigidBody* body = nullptr;
  eng::Trail* trail = nullptr;
};

TEST_F(PhysicsBikeRules, TheVelocityPullsToTheLaneOnlyWhilePressedAndCapsTheForwardSpeed) {
  struct rule {
    const char* name;
    bool pressed;
    float bikeX, laneX;
    eng::Vec3 v;
    float lateral, forward;
  };
  const float target = 20.f, push = dt * target;
  const rule cases[] = {
      {"released, drifting: the drift stops, the speed stays", false, 2.f, 5.f, {3.f, 0.f, 12.f}, 0.f, 12.f},
      {"released, rolling back: held at 0", false, 0.f, 0.f, {0.f, 0.f, -5.f}, 0.f, 0.f},
      {"pressed on the lane: no sideways pull", true, 2.f, 2.f, {0.f, 0.f, 12.f}, 0.f, 12.f + push},
      {"pressed off the lane: pulled by 4 per unit", true, 2.f, 5.f, {0.f, 0.f, 12.f}, 12.f, 12.f + push},
      {"pressed past the target speed: capped", true, 0.f, -1.f, {0.f, 0.f, 30.f}, -4.f, target},
  };
  for (const rule& c : cases) {
    SCOPED_TRACE(c.name);
    bike->targetSpeed = bike->curSpeed = target;
    bike->RaceTouch(c.pressed, {c.bikeX, 0.5f, 0.f});
    bike->targetPos = {c.laneX, 0.5f, 0.f};
    const eng::Vec3 v = stepFrom({c.bikeX, 0.5f, 0.f}, c.v);
    EXPECT_NEAR(v.x, c.lateral, 1e-4f);
    EXPECT_NEAR(v.z, c.forward, 1e-4f);
  }
}

TEST_F(PhysicsBikeRules, TrailsNeedTheRoadAndASteerPastSixTenths) {
  struct streak {
    const char* name;
    float height, steer;
    bool before, on;
  };
  const streak cases[] = {
      {"on the road at full steer", 0.5f, 1.f, false, true},
      {"on the road at exactly 0.6", 0.5f, 0.6f, false, false},
      {"on the road just past 0.6 to the other side", 0.5f, -0.61f, false, true},
      {"on the road, back under 0.6", 0.5f, 0.3f, true, false},
      {"both wheels 2.5 above the road at full steer", 3.f, 1.f, true, false},
  };
  for (const streak& c : cases) {
    SCOPED_TRACE(c.name);
    bike->ActivateTrails(c.before);
    bike->RaceTouch(true, {0.f, c.height, 0.f});
    bike->transform().setPosition({0.f, c.height, 0.f});
    bike->TouchUpdate({0.f, c.height, 0.f}, c.steer);
    bike->FrameStep(dt);
    bike->PhysicsStep(dt);
    EXPECT_EQ(bike->trailsActive, c.on);
    EXPECT_EQ(trail->emitting, c.on);
  }
}

// The motorbike on its own (the race's rules switched off): the springs carry
// it at its ride height, the balance stands a tipped bike up again, and the
// throttle drives and brakes along its heading but never backwards.
TEST_F(PhysicsBikeRules, TheBikeRidesOnItsSpringsStandsUpAgainAndDrivesOnItsThrottle) {
  bike->setEnabled(false);
  auto* physics = bike->gameObject().getComponent<motorbikePhysics>();
  auto* relay = bike->externalInput;
  ASSERT_NE(physics, nullptr);
  struct fall {
    const char* name;
    eng::Vec3 euler;
  };
  const fall cases[] = {
      {"dropped level", eng::Vec3(0.f)}, {"tipped to the right", {0.f, 0.f, -25.f}}, {"nose down", {12.f, 0.f, 0.f}}};
  for (const fall& c : cases) {
    SCOPED_TRACE(c.name);
    bike->transform().setPosition({0.f, 0.9f, 0.f});
    bike->transform().setEulerAngles(c.euler);
    body->setVelocity(eng::Vec3(0.f));
    body->setAngularVelocity(eng::Vec3(0.f));
    frames(120, 1.f / 60.f);
    EXPECT_TRUE(physics->wheels[0].grounded && physics->wheels[1].grounded);
    EXPECT_NEAR(bike->transform().position().y, 0.53f, 0.05f) << "the weight squeezes each spring by about 0.12";
    EXPECT_NEAR(body->velocity().y, 0.f, 0.05f);
    const eng::Vec3 e = bike->transform().eulerAngles();
    EXPECT_NEAR(eng::deltaAngle(0.f, e.z), 0.f, 2.f) << "no roll left";
    EXPECT_NEAR(eng::deltaAngle(0.f, e.x), 0.f, 2.f) << "no pitch left";
  }
  relay->SetVertical(1.f);
  frames(60, 1.f / 60.f);
  EXPECT_NEAR(body->velocity().z, physics->driveAcceleration, 1.f) << "a second of full throttle";
  relay->SetVertical(-1.f);
  frames(120, 1.f / 60.f);
  EXPECT_NEAR(body->velocity().z, 0.f, 0.3f) << "braked to a stop";
  EXPECT_GT(body->velocity().z, -0.3f) << "and not driven backwards";
}

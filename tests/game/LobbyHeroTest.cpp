/*
 * Steps the lobby road and the lobby hero by hand and checks what they leave behind, without
 * booting a game scene. The road tests set speeds, call Init and ActivateLobby in that order, then
 * call RideStep with a chosen time step, so each position can be worked out on paper. The hero
 * tests register small bike templates, spawn heroes and send taps, then compare world and screen
 * positions through a real camera. Both fixtures own the settings object and hand the component a
 * pointer to it, so a test can change a setting before or between steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/fx/Camera.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/ui/Text.h"
#include "game/core/eventManager.h"
#include "game/hero/heroView.h"
#include "game/lobby/envLobbySystem.h"
#include "game/lobby/heroLobbySystem.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/speedPopUpView.h"

namespace {

// One frame at 60 per second; a loop of 60 * 30 such steps is 30 seconds of riding.
constexpr float kDt = 1.f / 60.f;

class LobbyRoadTest : public EngineTest {
 protected:
  void SetUp() override {
    gs.lobbyEnvSpeedMultiplier = 1.f;
    road = &engine->createObject("road").addComponent<envLobbySystem>();
    road->gs = &gs;
    road->chunkPrefab = eng::Template("chunk", [](eng::Engine& e) -> eng::GameObject& { return e.createObject("c"); });
  }
  // Current and target speed are set equal, so RideStep has nothing to catch up and the speed
  // stays constant unless a test changes the target afterwards. Init must come first, because
  // ActivateLobby takes its first chunk from the pool that Init fills.
  void ride(float speed) {
    road->curSpeed = road->targetSpeed = speed;
    road->Init();
    road->ActivateLobby();
  }
  // Position along the road in the road's own space. Index 0 is the oldest chunk and the last
  // index is the newest.
  float z(size_t i) const { return road->movableChunks[i].myObj->transform().localPosition().z; }

  gameplaySettingsSO gs;
  envLobbySystem* road = nullptr;
};

TEST_F(LobbyRoadTest, PoolIsFiveInactiveChildrenOfTheRoad) {
  road->Init();
  // An inactive chunk counts as free, so a new pool must be inactive throughout; one active entry
  // would be lost to the road.
  for (eng::GameObject* c : road->chunkPool) {
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->parent(), &road->gameObject());
  }
  EXPECT_TRUE(road->movableChunks.empty());
}

TEST_F(LobbyRoadTest, StandsStillUntilActivated) {
  road->Init();
  road->curSpeed = road->targetSpeed = 50.f;
  // A whole second at speed 50 would show any movement, so an empty list here means the step is
  // ignored before activation.
  road->RideStep(1.f);
  EXPECT_TRUE(road->movableChunks.empty());
  EXPECT_FALSE(road->isMoving);
}

// Every chunk in use moves every frame, retire frames included, so the chain
// keeps its exact spacing; never more than three are out and the newest is
// always ahead of the hero.
TEST_F(LobbyRoadTest, SteadyRideKeepsAChainOfAtMostThreeEvenlySpacedChunks) {
  ride(120.f);
  size_t most = 0;
  int retires = 0;
  eng::GameObject* oldest = road->movableChunks.front().myObj;
  // At speed 120 each step moves the chain 2 units, and the 1800 steps cover 3600 units, enough
  // for chunks to be added and retired many times.
  for (int f = 0; f < 60 * 30; ++f) {
    road->RideStep(kDt);
    ASSERT_FALSE(road->movableChunks.empty());
    most = std::max(most, road->movableChunks.size());
    for (size_t i = 1; i < road->movableChunks.size(); ++i)
      ASSERT_NEAR(z(i) - z(i - 1), envLobbySystem::kChunkLength, 1e-2f) << "frame " << f;
    ASSERT_GE(z(road->movableChunks.size() - 1), envLobbySystem::kSpawnZ - 1e-3f);
    // A change of the front entry is the sign of a retirement. The chunk that left must be
    // inactive by the end of the same step, or the pool could not hand it out again.
    if (road->movableChunks.front().myObj != oldest) {
      ++retires;
      EXPECT_FALSE(oldest->activeSelf());
      oldest = road->movableChunks.front().myObj;
    }
  }
  EXPECT_LE(most, 3u);
  EXPECT_GE(most, 2u);
  EXPECT_GT(retires, 5);
}

TEST_F(LobbyRoadTest, AtSpeedZeroNothingMovesNorIsAddedOrRetired) {
  ride(0.f);
  for (int f = 0; f < 600; ++f) road->RideStep(kDt);
  ASSERT_EQ(road->movableChunks.size(), 1u);
  EXPECT_EQ(z(0), 0.f);
}

TEST_F(LobbyRoadTest, ReactivationRestartsWithOneChunkAtTheOriginAndKeepsTheSpeed) {
  ride(150.f);
  // Seven seconds at 150 is 1050 units, far enough for a second chunk to join, so the restart
  // below has something to clear.
  for (int f = 0; f < 60 * 7; ++f) road->RideStep(kDt);
  ASSERT_GT(road->movableChunks.size(), 1u);
  // One slow step towards a new target leaves the speed between the two values: 150 + (10 - 150) /
  // 60 is about 147.7. If activation reset the speed to the target or to zero, the later
  // comparison would show it.
  road->targetSpeed = 10.f;
  road->followSpeed = 1.f;
  road->RideStep(kDt);
  const float speed = road->curSpeed;
  road->ActivateLobby();
  ASSERT_EQ(road->movableChunks.size(), 1u);
  EXPECT_EQ(road->movableChunks[0].myObj->transform().localPosition(), eng::Vec3(0.f));
  EXPECT_FALSE(road->movableChunks[0].lastChunk);
  EXPECT_EQ(road->curSpeed, speed);
  // Counts over the pool and not over movableChunks, to catch a chunk dropped from the list but
  // left active.
  int active = 0;
  for (eng::GameObject* c : road->chunkPool) active += c->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 1);
}

TEST_F(LobbyRoadTest, SpeedApproachesTheTargetAtTheFollowRate) {
  struct Case {
    float from, to, follow, dt, expected;
  };
  // The speed covers the share follow * dt of the remaining gap, limited to 1. From 100 to 20 with
  // 2 * 0.25 = 0.5 it goes halfway, to 60. In the last case the share would be 100, and the limit
  // makes it land on 30 instead of overshooting.
  const Case cases[] = {{0.f, 100.f, 5.f, 0.1f, 50.f}, {100.f, 20.f, 2.f, 0.25f, 60.f}, {10.f, 30.f, 100.f, 1.f, 30.f}};
  for (const Case& c : cases) {
    ride(c.from);
    road->targetSpeed = c.to;
    road->followSpeed = c.follow;
    road->RideStep(c.dt);
    EXPECT_FLOAT_EQ(road->curSpeed, c.expected) << c.from << " -> " << c.to;
  }
}

TEST_F(LobbyRoadTest, ChunksMoveByTheRoadSpeedTimesTheMultiplier) {
  // The expected shift is 20 * 0.5 (multiplier) * 0.5 s = 5, in the negative z direction because
  // the road comes towards the hero.
  gs.lobbyEnvSpeedMultiplier = 0.5f;
  ride(20.f);
  road->RideStep(0.5f);
  EXPECT_FLOAT_EQ(z(0), -5.f);
}

// A chunk that found the pool empty still counts as having a successor, so
// the chain runs out behind it instead of spawning later from the same chunk.
TEST_F(LobbyRoadTest, ExhaustedPoolAddsNothingAndTheChunkIsStillMarked) {
  // Switching the other chunks active makes the pool look used up, as free chunks are told by
  // their inactive state. The ride then goes on until the only chunk has passed the point where it
  // asks for a successor.
  ride(100.f);
  for (eng::GameObject* c : road->chunkPool)
    if (c != road->movableChunks[0].myObj) c->setActive(true);
  while (z(0) >= envLobbySystem::kSpawnZ) road->RideStep(kDt);
  ASSERT_EQ(road->movableChunks.size(), 1u);
  EXPECT_TRUE(road->movableChunks[0].lastChunk);
  // The pool has free chunks again from here on. If the mark on the riding chunk were ignored, a
  // second one would appear and the size check in the loop would fail.
  for (eng::GameObject* c : road->chunkPool)
    if (c != road->movableChunks[0].myObj) c->setActive(false);
  while (!road->movableChunks.empty()) {
    EXPECT_EQ(road->movableChunks.size(), 1u);
    road->RideStep(kDt);
  }
  // Only pool entry 0 was taken, and it keeps its last position after leaving the list, so the
  // place where it retired can still be read.
  EXPECT_LT(road->chunkPool[0]->transform().localPosition().z, envLobbySystem::kRetireZ);
}

TEST_F(LobbyRoadTest, MissingChunkTemplateIsAnErrorAndLeavesAnEmptyRoad) {
  // The template has to be replaced before ride, whose Init works from it. The step afterwards
  // checks that an empty road can still be stepped.
  road->chunkPrefab = eng::Template();
  ride(50.f);
  road->RideStep(1.f);
  EXPECT_TRUE(log.contains("no road chunk template", eng::Log::Level::Error));
  EXPECT_TRUE(road->movableChunks.empty());
}

// The hero side: a bike template with just the view and its two camera points.
class LobbyHeroTest : public EngineTest {
 protected:
  // Engine maximums are 10 and 20 and wheel maximums 1 and 2, so a sum shows which pair of levels
  // it came from.
  void SetUp() override {
    gs.heroBikeLevelsDetailsNumber = {{0, 1.f, "bikeA", "i"}, {2, 1.f, "bikeB", "i"}};
    for (int l = 0; l < 2; ++l) {
      engineLevelContainer en;
      en.mySpeed.maxSpeed = 10.f * static_cast<float>(l + 1);
      gs.myEngineLevels.push_back(en);
      wheelsLevelContainer w;
      w.mySpeed.maxSpeed = static_cast<float>(l + 1);
      gs.myWheelsLevels.push_back(w);
    }
    for (const char* name : {"bikeA", "bikeB"})
      engine->templates().add(name, [name](eng::Engine& e) -> eng::GameObject& {
        // The camera points are children of the bike's root and therefore move along with it.
        eng::GameObject& root = e.createObject(name);
        auto& view = root.addComponent<heroView>();
        view.camPoint = &e.createObject("camPoint", &root);
        view.lookPoint = &e.createObject("lookPoint", &root);
        return root;
      });
    pm = &engine->createObject("pm").addComponent<playerManager>();
    eng::GameObject& holder = engine->createObject("lobbyHero");
    // The holder stands away from the origin on purpose: a spawn position set in the wrong space
    // would be off by this offset.
    holder.transform().setPosition({3.f, 1.f, 2.f});
    hero = &holder.addComponent<heroLobbySystem>();
    hero->pm = pm;
    hero->gs = &gs;
    eng::GameObject& camObj = engine->createObject("cam");
    camObj.transform().setPosition({0.f, 2.f, -8.f});
    cam = &camObj.addComponent<eng::Camera>();
    chase = &camObj.addComponent<eng::ChaseCamera>();
    hero->myCam = cam;
    hero->lobbyChaseCam = chase;
  }

  // A label the way the scene makes one: inactive, with its text.
  eng::GameObject& popUp(eng::GameObject* parent = nullptr) {
    // Labels join the pool in the order of the calls, and the tests rely on that order. The text
    // is assigned before the label is switched off, so it is complete when a tap shows it.
    eng::GameObject& o = engine->createObject("popUp", parent);
    o.addComponent<speedPopUpView>().myText = &o.addComponent<eng::Text>();
    hero->speedPool.push_back(o.getComponent<speedPopUpView>());
    o.setActive(false);
    return o;
  }

  gameplaySettingsSO gs;
  playerManager* pm = nullptr;
  heroLobbySystem* hero = nullptr;
  eng::Camera* cam = nullptr;
  eng::ChaseCamera* chase = nullptr;
};

TEST_F(LobbyHeroTest, NewHeroReplacesTheOldAtTheLobbySpotAndTakesTheCamera) {
  hero->GenerateHero();
  heroView* first = hero->GetHero();
  ASSERT_NE(first, nullptr);
  // Moves the first hero far off, so a replacement that copied its position would miss the lobby
  // spot checked below.
  first->transform().setPosition({7.f, 3.f, -40.f});
  // A reference that turns false once its object is destroyed. The raw pointer in first could not
  // be tested after the replacement.
  eng::Ref<eng::GameObject> firstObj(first->gameObject());
  hero->ActivateLobby();
  frames(1);
  heroView* second = hero->GetHero();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(firstObj);
  EXPECT_EQ(second->gameObject().parent(), &hero->gameObject());
  const eng::Vec3 p = second->transform().position();
  EXPECT_NEAR(p.x, 0.f, 1e-4f);
  EXPECT_NEAR(p.y, 0.5f, 1e-4f);
  EXPECT_NEAR(p.z, 0.f, 1e-4f);
  EXPECT_EQ(chase->moveTo.get(), second->camPoint);
  EXPECT_EQ(chase->lookAt.get(), second->lookPoint);
}

TEST_F(LobbyHeroTest, MissingBikeTemplateIsAnErrorAndKeepsTheRidingHero) {
  hero->GenerateHero();
  heroView* riding = hero->GetHero();
  ASSERT_NE(riding, nullptr);
  eng::Ref<eng::GameObject> ridingObj(riding->gameObject());
  // All bikes get the unknown name, so the lookup fails whichever one the player's level selects.
  for (auto& bike : gs.heroBikeLevelsDetailsNumber) bike.bikePrefab = "nowhere";
  hero->GenerateHero();
  frames(1);
  EXPECT_EQ(hero->GetHero(), riding);
  EXPECT_TRUE(ridingObj);
  EXPECT_TRUE(log.contains("nowhere", eng::Log::Level::Error));
}

// Five labels live 1.5 s each: a sixth quick tap shows none, yet still counts.
TEST_F(LobbyHeroTest, TapsTakeFreeLabelsInOrderUntilThePoolIsEmpty) {
  eng::GameObject& parent = engine->createObject("popUps");
  for (int i = 0; i < 5; ++i) popUp(&parent);
  for (int i = 0; i < 5; ++i) {
    hero->MakeTap(1.f, {100.f, 200.f});
    // No frame runs between the taps, so no label can expire: after tap i exactly the labels 0 to
    // i are active.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(hero->speedPool[k]->gameObject().activeSelf(), k <= i) << i << "/" << k;
  }
  // Zeroed so that the sixth tap has to write the cap, the sum of the engine and wheel maximums,
  // even though it finds no label.
  hero->maxSpeed = 0.f;
  hero->MakeTap(1.f, {100.f, 200.f});
  const float cap = gs.GetEngineSpeedByLevel(pm->engineLevel()).maxSpeed + gs.GetWheelSpeedByLevel(pm->wheelsLevel()).maxSpeed;
  EXPECT_GT(cap, 0.f);
  EXPECT_FLOAT_EQ(hero->maxSpeed, cap);
  // Frees one label in the middle; the next tap has to find that gap.
  hero->speedPool[2]->gameObject().setActive(false);
  hero->MakeTap(2.f, {50.f, 60.f});
  EXPECT_TRUE(hero->speedPool[2]->gameObject().activeSelf());
}

// With a hero on the road a tap's label goes over the bike, however low the
// finger tapped, so the labels never cover the desk below it.
TEST_F(LobbyHeroTest, WithAHeroTheLabelRisesOverTheBikeTowardTheTappedSide) {
  hero->GenerateHero();
  ASSERT_NE(hero->GetHero(), nullptr);
  eng::GameObject& o = popUp();
  const eng::Vec3 bike = cam->worldToScreenPoint(hero->GetHero()->transform().position());
  const float width = engine->screenSize().x;
  for (const eng::Vec2 tap : {eng::Vec2(width * 0.9f, 40.f), eng::Vec2(width * 0.1f, 40.f)}) {
    SCOPED_TRACE(tap.x);
    // The pool holds a single label, which has to be free again for the second tap.
    o.setActive(false);
    hero->MakeTap(0.5f, tap);
    const eng::Vec3 shown = cam->worldToScreenPoint(o.transform().position());
    EXPECT_GT(shown.y, bike.y) << "above the bike, not down at the finger";
    EXPECT_LE(std::abs(shown.x - bike.x), width * (heroLobbySystem::kPopUpSpread + heroLobbySystem::kPopUpFan) + 1.f)
        << "over the bike";
    // The product is positive only if label and finger are on the same side of the bike.
    EXPECT_GT((shown.x - bike.x) * (tap.x - bike.x), 0.f) << "leaning to the side the finger tapped";
  }
}

TEST_F(LobbyHeroTest, WithoutAHeroTheLabelSitsAtTheTapThreeUnitsOutAndFacesAwayFromTheCamera) {
  eng::GameObject& o = popUp();
  const eng::Vec2 tap(120.f, 300.f);
  hero->MakeTap(0.5f, tap);
  // The third component is the distance from the camera, here 3 units.
  const eng::Vec3 expected = cam->screenToWorldPoint({tap.x, tap.y, 3.f});
  const eng::Vec3 at = o.transform().position();
  EXPECT_NEAR(glm::length(at - expected), 0.f, 1e-4f);
  const eng::Vec3 away = glm::normalize(at - cam->transform().position());
  EXPECT_NEAR(glm::dot(o.transform().forward(), away), 1.f, 1e-4f);
}

TEST_F(LobbyHeroTest, FinishedPartRaisesTheFinishEvent) {
  eventManager hub;
  hub.GenerateDictionary();
  int raised = 0;
  hub.UpdateListeners(true, EventTypes::FIN_ADD_DETAIL_TO_BIKE,
                      GameEvent::fromFunction([&raised](const std::any&) { ++raised; }));
  hero->em = &hub;
  hero->FinAddDetail();
  EXPECT_EQ(raised, 1);
}

}  // namespace

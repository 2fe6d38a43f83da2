/*
 * Drives a hero bike through the calls a race makes on it and checks the scene state that results:
 * camera points, lean, wheel height, rider weights, particles and contact handling. The fixture
 * boots the shipped gameplay settings, wires up a race system whose own frame is switched off,
 * spawns a hero, calls InitRace and steps one frame. Tests then call view methods directly and
 * move time on with frames or run, so the order of calls and waits is part of what is tested. Two
 * tests need no scene and check the contact functions alone.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/HeroBikes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "game/hero/heroContacts.h"
#include "game/hero/heroView.h"
#include "game/progress/characterSettingsSO.h"
#include "game/progress/settingsLoader.h"
#include "game/race/carView.h"
#include "game/race/enemyView.h"
#include "game/race/heroRaceSystem.h"
#include "game/race/raceRewardPrefab.h"

namespace {

// One step at sixty frames a second. Waits in seconds become whole steps of this size, so 0.5 s is
// 30 frames.
constexpr float kDt = 1.f / 60.f;

std::shared_ptr<const characterSettingsSO> shippedLean() {
  // A log of its own keeps whatever the loading says out of the fixture's log, which the tests
  // search for warnings and errors.
  eng::Log quiet;
  return std::make_shared<const characterSettingsSO>(
      settingsLoader::loadCharacter(MOTOMERGE_ASSETS, settingsLoader::kCharacterFile, quiet));
}

// Yaw of a local rotation in (-180, 180].
float yawOf(const eng::GameObject* obj) {
  const float y = eng::toEuler(obj->transform().localRotation()).y;
  // Angles above 180 come down by a full turn: 350 reads as -10. The wag tests need this, as they
  // compare signs and peaks around zero.
  return y > 180.f ? y - 360.f : y;
}

// Size of the turn that takes a to b, from 0 to 180 degrees. The absolute w makes a quaternion and
// its negative count as the same rotation, so yaws of -210 and 150 are 0 degrees apart. The atan2
// form stays accurate for tiny angles, where an arccosine of w would not; some tests allow only a
// thousandth of a degree.
float degreesBetween(const eng::Quat& a, const eng::Quat& b) {
  const eng::Quat d = glm::inverse(a) * b;
  return glm::degrees(2.f * std::atan2(glm::length(eng::Vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

eng::Vec3 local(const eng::GameObject* obj) { return obj->transform().localPosition(); }

size_t puffsShown(const heroView& h) {
  return static_cast<size_t>(std::count_if(h.engineSmokeParticle.begin(), h.engineSmokeParticle.end(),
                                           [](const eng::GameObject* p) { return p->activeSelf(); }));
}

// True only when every trail emits, so a false result means that at least one is off, not that all
// are. An empty list would give true.
bool trailsOn(const heroView& h) {
  return std::all_of(h.myTrails.begin(), h.myTrails.end(), [](const eng::Trail* t) { return t->emitting; });
}

}  // namespace

// A real hero bike of the shipped content, set up for a race by InitRace with
// a hero race system of its own, and driven call by call as the race drives it.
class HeroViewRace : public GameSceneTest {
 protected:
  void SetUp() override {
    auto real = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, log);
    // A null result ends SetUp here, before boot is handed it.
    ASSERT_TRUE(real);
    boot(real);
    content::registerHeroTemplates(*engine, *gs, shippedLean());
    eng::GameObject& root = engine->createObject("raceRoot");
    system = &engine->createObject("heroRace", &root).addComponent<heroRaceSystem>();
    // The view is under test: the system's own frame stays out of the way.
    system->setEnabled(false);
    // The managers are set by hand before freshHero runs, because InitRace is given this system
    // and the hero works with it from then on.
    system->gs = gs.get();
    system->pm = pm;
    system->hm = hm;
    system->um = um;
    system->lm = lm;
    system->mySystem = race;
    cam = &engine->createObject("chaseCam", &root);
    raceRoot = &root;
    hero = &freshHero();
    // One frame passes before the test body starts, so the new objects have been through a step.
    frames(1, kDt);
  }

  // A hero made and set up the way the hero race system makes one for a race.
  heroView& freshHero() {
    // Makes the race system and the hero know each other: myHero is set before InitRace, which in
    // turn stores the system in the hero. The fixture's own hero pointer is left alone, so callers
    // assign the result themselves.
    heroView* h = content::spawnHero(*engine, *raceRoot, *gs, pm->bikeLevel());
    EXPECT_NE(h, nullptr);
    system->myHero = h;
    h->InitRace(system, &cam->transform(), pm, gs.get(), hm);
    return *h;
  }

  // Rounds to the nearest frame count, so a division that lands just under a whole number does not
  // lose a frame: 0.55 s gives 33 steps. A smaller dt gives more steps for the same time.
  void run(float seconds, float dt = kDt) { frames(static_cast<int>(std::lround(seconds / dt)), dt); }

  // An object away from the hero (so physics never makes it touch) on a layer.
  eng::GameObject& toucher(const char* name, int layer) {
    eng::GameObject& o = engine->createObject(name);
    o.setLayer(layer);
    // Tests pass this object's collider to onTriggerEnter themselves; a touch reported by the
    // physics as well would be handled twice.
    o.transform().setPosition({100.f, 0.f, 0.f});
    eng::Collider::box(o, eng::Vec3(1.f), eng::Vec3(0.f), true);
    return o;
  }
  // Needs an object that already has a collider, as the ones from toucher do, since the pointer is
  // dereferenced directly.
  eng::Collider& colliderOf(eng::GameObject& o) { return *o.getComponent<eng::Collider>(); }

  // Counts warnings alone; an error with the same text is left out. The count covers what the log
  // holds since it was last cleared, so tests either compare with an earlier count or clear in
  // between.
  size_t warningsWith(const std::string& text) const {
    return static_cast<size_t>(std::count_if(log.captured().begin(), log.captured().end(), [&](const auto& l) {
      return l.level == eng::Log::Level::Warning && l.text.find(text) != std::string::npos;
    }));
  }

  // Plain pointers to scene objects, filled in by SetUp. A test that destroys the hero must point
  // hero at a new one before going on.
  heroRaceSystem* system = nullptr;
  eng::GameObject* raceRoot = nullptr;
  eng::GameObject* cam = nullptr;
  heroView* hero = nullptr;
};

// ---- Set-up ----

TEST_F(HeroViewRace, InitRaceArmsBothHandsHidesTheLabelsAndPutsTheCameraAtTheCameraPoint) {
  heroView& h = *hero;
  EXPECT_EQ(h.myHeroRaceSystem, system);
  ASSERT_NE(h.leftWeaponObj, nullptr);
  ASSERT_NE(h.rightWeaponObj, nullptr);
  EXPECT_EQ(h.leftWeaponObj->parent(), h.bitaLeftContainer);
  EXPECT_EQ(h.rightWeaponObj->parent(), h.bitaRightContainer);
  // InitRace fills the two hand slots and leaves the back one empty.
  EXPECT_EQ(h.backWeaponObj, nullptr);
  // The hand labels stay hidden until a kick shows the one on its side.
  EXPECT_FALSE(h.bitaLeft->activeSelf());
  EXPECT_FALSE(h.bitaRight->activeSelf());
  EXPECT_FALSE(h.canvasObj->activeSelf());
  EXPECT_NE(h.myIK, nullptr);
  EXPECT_LT(glm::length(cam->transform().position() - h.camPoint->transform().position()), 1e-4f);
  EXPECT_FALSE(trailsOn(h));
}

TEST_F(HeroViewRace, InitRaceWithoutSettingsSaysSoAndLeavesTheBikeAsBuilt) {
  // Spawned directly instead of through freshHero, which would already have called InitRace with a
  // valid player manager.
  heroView* other = content::spawnHero(*engine, engine->createObject("spot"), *gs, pm->bikeLevel());
  ASSERT_NE(other, nullptr);
  other->InitRace(system, &cam->transform(), nullptr, gs.get(), hm);
  EXPECT_TRUE(log.contains("InitRace needs the player manager", eng::Log::Level::Error));
  // The refusal comes before anything is stored: neither the race system nor a weapon has been set
  // on the hero.
  EXPECT_EQ(other->myHeroRaceSystem, nullptr);
  EXPECT_EQ(other->leftWeaponObj, nullptr);
}

// ---- Cameras ----

TEST_F(HeroViewRace, ReadyOrbitEndsBySayingSoUnlessTheTapCameraCutsItShort) {
  // Both cases run one after the other on the same hero. In the first, the tap camera switches the
  // pivot's animator off after 1 s, so animInt is still 1 seven seconds later. In the second the
  // orbit plays out within the 7 s and sets animInt to 0 itself.
  struct Case {
    const char* name;
    float tapAfter;  // < 0: never
    int animInt;
  };
  for (const Case& c : {Case{"cut short", 1.f, 1}, Case{"full orbit", -1.f, 0}}) {
    SCOPED_TRACE(c.name);
    hero->ActivateReadyAnimations();
    EXPECT_TRUE(hero->pivotAnim->enabled());
    EXPECT_EQ(hero->pivotAnim->getInteger("animInt"), 1);
    if (c.tapAfter >= 0.f) {
      run(c.tapAfter);
      hero->ActivateTapCam();
      EXPECT_FALSE(hero->pivotAnim->enabled());
    }
    run(7.f);
    EXPECT_EQ(hero->pivotAnim->getInteger("animInt"), c.animInt);
    // Both ways the pivot ends turned the same: -210 and 150 are one direction.
    EXPECT_LT(degreesBetween(hero->animPointsPivot->transform().localRotation(), eng::fromEuler({0.f, 150.f, 0.f})),
              0.1f);
    hero->FinReadyAnims();
  }
}

TEST_F(HeroViewRace, TapSpeedBringsTheCameraUpToFiveUnitsCloserToTheLookPoint) {
  hero->ActivateTapCam();
  // Read after ActivateTapCam, so that the travel is measured from where that call leaves the
  // camera.
  const eng::Vec3 start = local(hero->camPoint);
  const eng::Vec3 towards = glm::normalize(local(hero->lookPoint) - start);
  // With a top speed of zero, all the shares below would give the same speed and the cases would
  // test nothing.
  ASSERT_GT(hero->maxSpeed, 0.f);
  // The travel is five units times the share of maxSpeed, held between 0 and 1: a share of 0.5
  // gives 2.5, 3 still gives 5, and -1 gives 0.
  struct Case {
    float share;
    float travelled;
  };
  for (const Case& c : {Case{0.f, 0.f}, Case{0.5f, 2.5f}, Case{1.f, 5.f}, Case{3.f, 5.f}, Case{-1.f, 0.f}}) {
    SCOPED_TRACE(c.share);
    hero->UpdateTargetSpeed(c.share * hero->maxSpeed);
    // Measured from the start point each time, not from the last position. Going from share 3 to
    // share -1 must bring the camera all the way back, so the steps may not add up.
    EXPECT_LT(glm::length(local(hero->camPoint) - (start + towards * c.travelled)), 1e-4f);
    // Only the camera travel is limited; the stored speed keeps the raw value, even above maxSpeed
    // or below zero.
    EXPECT_FLOAT_EQ(hero->tapTargetSpeed, c.share * hero->maxSpeed);
  }
}

TEST_F(HeroViewRace, NitroFillMovesTheCameraOnlyOnceThePullBackHasEnded) {
  hero->ActivateTapCam();
  const eng::Vec3 before = local(hero->camPoint);
  hero->UpdateCamPoint(1.f);
  EXPECT_EQ(local(hero->camPoint), before);  // no pull-back yet: the camera stays
  EXPECT_EQ(puffsShown(*hero), 1u);          // the exhaust still puffs

  int called = 0;
  hero->ActivateNitroCam([&called] { ++called; });
  // The pull-back is still under way at 0.5 s and over by 1.05 s. The callback and nitroCamMove
  // come at its end, and the counter shows that the callback runs once.
  run(0.5f);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(hero->nitroCamMove);
  run(0.55f);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(hero->nitroCamMove);
  const eng::Vec3 back = local(hero->camPoint);
  EXPECT_NEAR(glm::length(back - before), 5.f, 1e-3f);
  // The distance alone would also fit a move towards the look point, so this checks that the
  // camera went away from it.
  EXPECT_GT(glm::length(local(hero->lookPoint) - back), glm::length(local(hero->lookPoint) - before));
  // The fill runs along the pulled-back stretch: 1 puts the camera where it stood before the
  // pull-back, 0 puts it at the far end.
  hero->UpdateCamPoint(1.f);
  EXPECT_LT(glm::length(local(hero->camPoint) - before), 1e-4f);
  hero->UpdateCamPoint(0.f);
  EXPECT_LT(glm::length(local(hero->camPoint) - back), 1e-4f);
}

TEST_F(HeroViewRace, WonFightSwingsTheCameraInAndBack) {
  hero->ActivateTapCam();
  const eng::Vec3 rest = local(hero->camPoint);
  hero->ActivateWinCam(2.f, 1.f);
  // The swing is well out at 0.5 s and must be over at 1.1 s, with the camera back at the point it
  // left.
  run(0.5f);
  EXPECT_GT(glm::length(local(hero->camPoint) - rest), 1.f);
  run(0.6f);
  EXPECT_LT(glm::length(local(hero->camPoint) - rest), 1e-3f);
}

TEST_F(HeroViewRace, RaceStartPutsTheRiderOnTheBikeAndTheCameraBehindIt) {
  hero->ActivateTapCam();
  hero->ActivateRace();
  // Taken before any frame runs, so that a turning wheel shows up as a difference 1.2 s later.
  const eng::Vec3 wheel = hero->wheelsObj[0]->transform().localEulerAngles();
  run(1.2f);
  EXPECT_EQ(hero->myAnim->getInteger("animInt"), 1);
  EXPECT_TRUE(hero->footIsDown);
  EXPECT_FLOAT_EQ(hero->myIK->rightLeg.effector.positionWeight, 1.f);
  EXPECT_NE(hero->wheelsObj[0]->transform().localEulerAngles(), wheel);
  EXPECT_FLOAT_EQ(hero->windParticle->rateOverTime, 10.f);
  EXPECT_TRUE(hero->contantSmokeParticle->emissionEnabled);
  EXPECT_FLOAT_EQ(hero->wheelSmokeParticle->rateOverTime, 0.f);
  // Seen from the hero: the camera behind and above, looking ahead.
  const eng::Transform& root = hero->transform();
  // Both points are converted into the hero's own space, where positive z is ahead. The checks
  // then hold wherever the hero stands and whichever way it faces.
  const eng::Vec3 camAt = root.inverseTransformPoint(hero->camPoint->transform().position());
  const eng::Vec3 lookAt = root.inverseTransformPoint(hero->lookPoint->transform().position());
  EXPECT_LT(camAt.z, -2.f);
  EXPECT_GT(camAt.y, 0.5f);
  EXPECT_NEAR(camAt.x, 0.f, 0.01f);
  EXPECT_GT(lookAt.z, 2.f);
  EXPECT_NEAR(lookAt.x, 0.f, 0.01f);
}

TEST_F(HeroViewRace, FinishStopsTheWheelsOnAStraightTrackAndCirclesTheHeroOnALoop) {
  for (bool straight : {true, false}) {
    SCOPED_TRACE(straight ? "straight" : "looped");
    // The finish leaves a hero in its end state, so each track kind gets a new one. freshHero also
    // points the race system at it.
    engine->destroy(hero->gameObject());
    hero = &freshHero();
    hero->ActivateTapCam();
    hero->ActivateRace();
    run(0.5f);
    // Set before ActivateFinish, which has to find the track kind already in place.
    system->straightTrack = straight;
    hero->ActivateFinish();
    run(0.1f);
    // The pivot is compared across the whole 5 s wait, as circling is slow enough to need it,
    // while the wheel is compared across a single frame. The same wait gives the wheels of the
    // straight-track hero time to stop.
    const eng::Quat pivot = hero->animPointsPivot->transform().localRotation();
    run(5.f);
    // One frame, as the spin comes round to the same angle every few frames.
    const eng::Quat wheel = hero->wheelsObj[0]->transform().localRotation();
    frames(1, kDt);
    const bool spinning = degreesBetween(hero->wheelsObj[0]->transform().localRotation(), wheel) > 0.f;
    const bool circling = degreesBetween(hero->animPointsPivot->transform().localRotation(), pivot) > 1.f;
    EXPECT_EQ(spinning, !straight);
    EXPECT_EQ(circling, !straight);
    EXPECT_EQ(hero->windParticle->gameObject().activeSelf(), !straight);
  }
}

// ---- Tap phase ----

TEST_F(HeroViewRace, TapPhaseTapPuffsLeansTheFrontAndSmokesWithTheTapSpeed) {
  hero->ActivateTapCam();
  const eng::Vec3 rootAt = hero->transform().localPosition();
  // The speed comes before the tap. At half of maxSpeed the wheel smoke is expected at a rate of
  // 15.
  hero->UpdateTargetSpeed(hero->maxSpeed * 0.5f);
  hero->PreRaceTap();
  EXPECT_EQ(puffsShown(*hero), 1u);
  EXPECT_TRUE(hero->suspension);
  EXPECT_NEAR(hero->wheelSmokeParticle->rateOverTime, 15.f, 1e-3f);
  run(0.2f);
  // Standing at the start: the root stays, the body leans.
  EXPECT_EQ(hero->transform().localPosition(), rootAt);
  EXPECT_GT(degreesBetween(hero->bodyObj->transform().localRotation(), eng::identityQuat()), 0.1f);
}

// ---- Steering ----

TEST_F(HeroViewRace, DragsOfHalfTheScreenOrMoreLeaveTrailsAndSmoke) {
  // The limit is not the same on both sides: exactly 0.5 leaves trails, while exactly -0.5 does
  // not and -0.51 does. The cases share one hero, so a weak drag after a strong one must also
  // switch the trails and smoke off again.
  struct Case {
    float prog;
    bool streaks;
  };
  for (const Case& c : {Case{0.5f, true}, Case{-0.5f, false}, Case{0.49f, false}, Case{-0.51f, true},
                        Case{1.f, true}, Case{-1.f, true}, Case{0.f, false}}) {
    SCOPED_TRACE(c.prog);
    hero->SetDeltaInputBikeRotation(c.prog);
    EXPECT_EQ(trailsOn(*hero), c.streaks);
    EXPECT_EQ(hero->raceSmokeParticle->emissionEnabled, c.streaks);
  }
}

TEST_F(HeroViewRace, AHeldDragLeansTheBikeTurnsTheBarsAndShiftsHeadAndBody) {
  // With a zero angle or follow speed the bike would have nothing to turn to, or no way to get
  // there.
  ASSERT_GT(gs->raceDeltaTouchBikeYEuler, 0.f);
  ASSERT_GT(gs->raceDeltaTouchFollowSpeed, 0.f);
  const eng::Vec3 head = local(hero->headIK);
  const eng::Vec3 body = local(&hero->myAnim->gameObject());
  // Four seconds of a full drag, passed in again before every frame, let the pose settle to within
  // the tolerances below.
  for (int i = 0; i < 240; ++i) {
    hero->SetDeltaInputBikeRotation(1.f);
    frames(1, kDt);
  }
  // A positive drag turns the mesh by a negative yaw and a positive roll, while the bars below
  // take the positive yaw on top of their fixed pitch of -24 degrees.
  const eng::Quat lean = eng::fromEuler({0.f, -gs->raceDeltaTouchBikeYEuler, gs->raceDeltaTouchBikeZEuler});
  EXPECT_LT(degreesBetween(hero->meshParent->transform().localRotation(), lean), 0.1f);
  const eng::Quat bars = eng::fromEuler({-24.f, gs->raceDeltaTouchSteerYEuler, 0.f});
  EXPECT_LT(degreesBetween(hero->steerWheelParent->transform().localRotation(), bars), 0.1f);
  EXPECT_LT(degreesBetween(hero->steerHandParent->transform().localRotation(), bars), 0.1f);
  // Only x and y of the offsets are applied. The head moves by x as it stands, the body by x with
  // its sign turned, so a drag shifts them by opposite signs of their settings.
  const eng::Vec3& ho = gs->raceDeltaTouchHeadOffset;
  EXPECT_LT(glm::length(local(hero->headIK) - (head + eng::Vec3(ho.x, ho.y, 0.f))), 1e-3f);
  const eng::Vec3& bo = gs->raceDeltaTouchBodyOffset;
  EXPECT_LT(glm::length(local(&hero->myAnim->gameObject()) - (body + eng::Vec3(-bo.x, bo.y, 0.f))), 1e-3f);
}

// ---- Wag ----

TEST_F(HeroViewRace, LaneChangeWagGrowsWithItsSizeFromFiveToTenDegrees) {
  // The angle is 5 degrees plus half a degree per unit of size, ending at 10: size 5 gives 7.5 and
  // size 25 still gives 10. The side comes from the flag, which is why a left wag of size 0 is -5.
  struct Case {
    bool left;
    float size;
    float angle;
  };
  for (const Case& c : {Case{false, 0.f, 5.f}, Case{false, 5.f, 7.5f}, Case{false, 10.f, 10.f},
                        Case{false, 25.f, 10.f}, Case{true, -10.f, -10.f}, Case{true, 0.f, -5.f}}) {
    SCOPED_TRACE(std::to_string(c.size) + (c.left ? " left" : " right"));
    hero->ActivateWagBike(c.left, c.size);
    float rearPeak = 0.f, frontPeak = 0.f;
    // The 720 steps cover 0.6 s. Steps of a sixtieth could jump over the top of the swing and miss
    // the peak by more than the 0.05 degrees allowed.
    const float dt = 1.f / 1200.f;
    for (int i = 0; i < 720; ++i) {
      frames(1, dt);
      // Keeps the yaw that is largest in size together with its sign, as both are checked
      // afterwards.
      rearPeak = std::fabs(yawOf(hero->mainBack)) > std::fabs(rearPeak) ? yawOf(hero->mainBack) : rearPeak;
      frontPeak = std::fabs(yawOf(hero->mainFront)) > std::fabs(frontPeak) ? yawOf(hero->mainFront) : frontPeak;
    }
    EXPECT_NEAR(frontPeak, -c.angle, 0.05f);  // the front swings against the rear
    // For the rear only the direction is checked: the product is positive when peak and angle have
    // the same sign.
    EXPECT_GT(rearPeak * c.angle, 0.f);
    // Both halves must be straight again before the next case starts its wag from them.
    EXPECT_LT(degreesBetween(hero->mainBack->transform().localRotation(), eng::identityQuat()), 1e-3f);
    EXPECT_LT(degreesBetween(hero->mainFront->transform().localRotation(), eng::identityQuat()), 1e-3f);
  }
}

TEST_F(HeroViewRace, AHitWagsAwayFromTheShotsSideAndFlashes) {
  // The shot's position is compared with this value. With 1 here, shots from 1 and -2 swing the
  // rear to +7 degrees, and one from 3 swings it to -7.
  system->shift = 1.f;
  struct Case {
    float from;
    float rearSign;
  };
  // A shot from exactly the hero's lane counts as from the left.
  for (const Case& c : {Case{1.f, 1.f}, Case{3.f, -1.f}, Case{-2.f, 1.f}}) {
    SCOPED_TRACE(c.from);
    hero->GetHit(c.from);
    EXPECT_TRUE(hero->hitParticleObj->activeSelf());
    float peak = 0.f;
    for (int i = 0; i < 360; ++i) {  // the 0.3 s wag, finely stepped
      frames(1, 1.f / 1200.f);
      if (std::fabs(yawOf(hero->mainBack)) > std::fabs(peak)) peak = yawOf(hero->mainBack);
    }
    EXPECT_NEAR(peak, 7.f * c.rearSign, 0.05f);
    // The flash has to go out before the next case, or its being lit by the next hit would prove
    // nothing.
    run(1.f);
    EXPECT_FALSE(hero->hitParticleObj->activeSelf());
  }
}

// ---- Road contact ----

TEST_F(HeroViewRace, AWheelFindsTheRoadBelowItOnlyOnTheRoadLayerWithinReach) {
  struct Case {
    const char* name;
    int layer;
    float top;  // world height of the road's surface
    bool moves;
  };
  // The second case puts its surface at the same height as the first, so only the layer can make
  // the difference. The third lies 10.5 units below the point the ray starts from, which is beyond
  // its reach.
  const WheelPivots& front = hero->wheelsPivots[0];
  const float rayFrom = front.wheelRayPoint->transform().position().y;
  for (const Case& c : {Case{"road just below", 12, -0.3f, true}, Case{"road on another layer", 8, -0.3f, false},
                        Case{"road out of reach", 12, rayFrom - 10.5f, false}}) {
    SCOPED_TRACE(c.name);
    eng::GameObject& road = engine->createObject("road");
    road.setLayer(c.layer);
    // The box is one unit high and placed by its centre, so half a unit less puts its upper face
    // at the wanted height.
    road.transform().setPosition({0.f, c.top - 0.5f, 0.f});
    eng::Collider::box(road, {20.f, 1.f, 20.f});
    // Read again for every case, because the first one moves the pivot.
    const eng::Vec3 before = front.wheelPivot->transform().position();
    hero->CorrectWheelsToRoad();
    const eng::Vec3 after = front.wheelPivot->transform().position();
    if (c.moves)
      EXPECT_NEAR(after.y, c.top, 1e-3f);
    else
      EXPECT_EQ(after, before);
    // One road at a time: the first, left in place, would be found by the later cases that expect
    // no road.
    engine->destroy(road);
    frames(1, kDt);
  }
}

// ---- Kicks ----

TEST_F(HeroViewRace, AKickHoldsTheWeaponForItsWholeLengthAndIgnoresRequestsMeanwhile) {
  eng::BipedIK& ik = *hero->myIK;
  hero->MakeLeftHandKick();
  EXPECT_TRUE(hero->inHandShot);
  EXPECT_TRUE(hero->bitaLeft->activeSelf());
  EXPECT_EQ(hero->myAnim->getInteger("animIntUp"), 2);
  // No frame has passed since the call, so the kicking arm lets go of the bar at once. The other
  // weights checked below have until 0.25 s to reach zero.
  EXPECT_EQ(ik.leftArm.effector.positionWeight, 0.f);
  EXPECT_EQ(ik.leftArm.effector.rotationWeight, 0.f);
  run(0.25f);
  for (float w : {ik.leftShoulder.positionWeight, ik.rightShoulder.positionWeight, ik.leftArm.bendGoalWeight,
                  ik.rightArm.bendGoalWeight, ik.leftArm.effector.maintainRelativePositionWeight,
                  ik.rightArm.effector.maintainRelativePositionWeight})
    EXPECT_EQ(w, 0.f);
  EXPECT_EQ(hero->bitaLeft->transform().localScale(), eng::Vec3(1.f));

  hero->MakeRightHandKick();  // under way: ignored, and the running one is not restarted
  EXPECT_FALSE(hero->bitaRight->activeSelf());
  EXPECT_EQ(hero->myAnim->getInteger("animIntUp"), 2);
  // Only the left arm has let go; the right hand keeps its full hold because its own kick was
  // ignored.
  EXPECT_EQ(ik.rightArm.effector.positionWeight, 1.f);
  // At 0.65 s the kick must still be running. Had the ignored request restarted it at 0.25 s, it
  // would also still be running at 0.75 s, and the next checks would fail.
  run(0.4f);
  EXPECT_TRUE(hero->inHandShot);
  run(0.1f);  // 0.75 s after the kick began
  EXPECT_FALSE(hero->inHandShot);
  EXPECT_FALSE(hero->bitaLeft->activeSelf());
  EXPECT_EQ(hero->myAnim->getInteger("animIntUp"), 0);
  EXPECT_EQ(ik.leftArm.effector.positionWeight, 1.f);
  // The arm's hold is back as soon as the kick ends, while the shoulder, bend and
  // relative-position weights are given another 0.25 s to return to 1.
  run(0.25f);
  for (float w : {ik.leftShoulder.positionWeight, ik.rightShoulder.positionWeight, ik.leftArm.bendGoalWeight,
                  ik.rightArm.bendGoalWeight, ik.leftArm.effector.maintainRelativePositionWeight,
                  ik.rightArm.effector.maintainRelativePositionWeight})
    EXPECT_EQ(w, 1.f);
}

TEST_F(HeroViewRace, AfterAKickBothHandsAreBackOnTheBars) {
  // Far down the track, where a hold bound to nothing would drag the arms away.
  hero->transform().setPosition({30.f, 0.5f, 400.f});
  hero->ActivateTapCam();
  hero->ActivateRace();
  run(0.5f);
  eng::BipedIK& ik = *hero->myIK;
  // Distance of the arm ends from their targets, taking the larger of the two, so one hand off the
  // bar is enough to show.
  auto offBars = [&ik] {
    float worst = 0.f;
    for (const eng::IKLimb* arm : {&ik.leftArm, &ik.rightArm})
      worst = std::max(worst, glm::length(arm->end->transform().position() -
                                          arm->effector.target->transform().position()));
    return worst;
  };
  // Even at rest the hands need not meet their targets exactly, so the end state is compared with
  // this distance and not with zero.
  const float before = offBars();
  hero->MakeLeftHandKick();
  run(0.4f);
  EXPECT_GT(offBars(), 0.1f);  // the kicking hand has left the bar
  // This is 1.2 s after the kick began, past both its 0.75 s length and the return of the weights.
  run(0.8f);
  EXPECT_LT(offBars(), before + 0.03f);
}

TEST_F(HeroViewRace, AKickKeepsItsLengthInRealTimeThroughSlowMotionAndAfterTheFightEnds) {
  hero->ActivateBattle(true);
  // If the kick followed game time, 0.75 s of frames would move it on by only about 0.19 s at this
  // scale, and it would still be running at the last checks.
  engine->time().setTimeScale(0.25f);
  hero->MakeRightHandKick();
  EXPECT_EQ(hero->myAnim->getInteger("animIntUp"), 1);
  // Ending the fight in the middle of the kick must neither cut it short nor hide its label.
  hero->ActivateBattle(false);
  run(0.65f);
  EXPECT_TRUE(hero->inHandShot);
  EXPECT_TRUE(hero->bitaRight->activeSelf());
  run(0.1f);
  EXPECT_FALSE(hero->inHandShot);
  EXPECT_FALSE(hero->bitaRight->activeSelf());
  engine->time().setTimeScale(1.f);
}

TEST_F(HeroViewRace, EachKickClipReachesTheShotMomentOnce) {
  // A hero without a race system says so at the shot moment, which makes the moment countable.
  heroView* lobbyHero = content::spawnHero(*engine, engine->createObject("lobbySpot"), *gs, pm->bikeLevel());
  ASSERT_NE(lobbyHero, nullptr);
  lobbyHero->InitLobby(pm, gs.get(), hm);
  frames(2, kDt);
  // The warnings add up over both passes, so one is expected after the left kick and two after the
  // right. A clip that missed the moment or reached it twice would break the count. Waiting 0.8 s
  // outlasts the kick, so the second request is not ignored.
  for (size_t kick = 1; kick <= 2; ++kick) {
    kick == 1 ? lobbyHero->MakeLeftHandKick() : lobbyHero->MakeRightHandKick();
    run(0.8f);
    EXPECT_EQ(warningsWith("a kick landed outside a race"), kick);
  }
}

// ---- Fight ----

TEST_F(HeroViewRace, HealthBarShowsInAFightAndFillsWithTheHealthLeft) {
  hero->ActivateBattle(true);
  EXPECT_TRUE(hero->healthObj->activeSelf());
  EXPECT_TRUE(hero->inBattle);
  // The fill is the current health over the starting health, never below 0: 2.5 of 10 gives 0.25
  // and -5 gives 0. A starting health of 0 must give an empty bar, not the result of a division by
  // zero.
  struct Case {
    float start, cur, fill;
  };
  for (const Case& c : {Case{10.f, 10.f, 1.f}, Case{10.f, 2.5f, 0.25f}, Case{10.f, -5.f, 0.f}, Case{0.f, 3.f, 0.f}}) {
    hero->HealthUpdate(c.start, c.cur);
    EXPECT_FLOAT_EQ(hero->healthFillImage->fillAmount(), c.fill) << c.start << " " << c.cur;
  }
  hero->ActivateBattle(false);
  EXPECT_FALSE(hero->healthObj->activeSelf());
  EXPECT_FALSE(hero->inBattle);
}

// ---- Contacts ----

TEST(HeroContacts, LayersTellTheFourKindsApart) {
  // Layers 8, 9, 11 and 14 each have a kind of their own. The numbers in between, the road's 12
  // among them, and the default 0 come out as other.
  struct Case {
    int layer;
    heroContact kind;
  };
  for (const Case& c : {Case{8, heroContact::car}, Case{9, heroContact::nitro}, Case{11, heroContact::rival},
                        Case{14, heroContact::money}, Case{0, heroContact::other}, Case{10, heroContact::other},
                        Case{12, heroContact::other}, Case{13, heroContact::other}})
    EXPECT_EQ(heroContactOfLayer(c.layer), c.kind) << c.layer;
}

TEST(HeroContacts, ACarIsRunIntoByTheHeroUnlessItCameFromBehindOrIsAlreadyHit) {
  // The checks have an order. A car already being hit is ignored wherever it is; then any negative
  // lead means it came from behind, whichever way it drives; only from a lead of 0 upwards does
  // backMove choose between head-on and rear-end.
  struct Case {
    bool inKill;
    float carLead;  // the car's body ahead of the hero's
    bool backMove;
    carContact how;
  };
  for (const Case& c : {Case{true, 50.f, false, carContact::ignored}, Case{true, -50.f, true, carContact::ignored},
                        Case{false, -0.1f, false, carContact::fromBehind},
                        Case{false, -0.1f, true, carContact::fromBehind},
                        Case{false, 0.f, false, carContact::heroRearEnd}, Case{false, 0.f, true, carContact::heroHeadOn},
                        Case{false, 30.f, true, carContact::heroHeadOn}})
    EXPECT_EQ(judgeCarContact(c.inKill, c.carLead, c.backMove), c.how)
        << c.inKill << " " << c.carLead << " " << c.backMove;
}

TEST_F(HeroViewRace, ContactsRouteByTheOtherObjectsLayer) {
  struct Case {
    const char* name;
    int layer;
    bool withPart;
    const char* warning;  // expected when the object is not what its layer says
    bool flame;
  };
  for (const Case& c : {Case{"nitro pickup", 9, true, nullptr, true}, Case{"money pickup", 14, true, nullptr, false},
                        Case{"bare nitro layer", 9, false, "is no pickup", false},
                        Case{"bare money layer", 14, false, "is no pickup", false},
                        Case{"bare car layer", 8, false, "is no car", false},
                        Case{"bare rider layer", 11, false, "is no rival", false},
                        Case{"road", 12, false, nullptr, false}, Case{"default layer", 0, false, nullptr, false}}) {
    SCOPED_TRACE(c.name);
    // Only the view's own words count: what the system does with a reward is its business.
    const size_t warningsBefore = warningsWith("heroView '");
    // The nitro case lights the flame, so it is put out before each case.
    hero->raceNitro->emissionEnabled = false;
    eng::GameObject& other = toucher(c.name, c.layer);
    if (c.withPart) other.addComponent<raceRewardPrefab>();
    hero->onTriggerEnter(colliderOf(other));
    EXPECT_EQ(hero->raceNitro->emissionEnabled, c.flame);
    // An exact count of one works because the captured log is cleared at the end of each pass.
    // Cases without a warning compare with the count taken before the touch.
    if (c.warning)
      EXPECT_EQ(warningsWith(c.warning), 1u);
    else
      EXPECT_EQ(warningsWith("heroView '"), warningsBefore);
    engine->destroy(other);
    frames(1, kDt);
    log.clearCaptured();
  }
}

TEST_F(HeroViewRace, EachNitroPickupLightsTheFlameForThreeSecondsOverlapsGoOutWithTheFirst) {
  eng::ParticleSystem& flame = *hero->raceNitro;
  auto pickup = [&] {
    eng::GameObject& p = toucher("nitro", heroView::kNitroLayer);
    p.addComponent<raceRewardPrefab>();
    hero->onTriggerEnter(colliderOf(p));
  };
  // Pickups come at 0 s and 1 s. The flame is still lit at 2.9 s and out at 3.1 s, so the first
  // pickup's end puts it out although the second came only 2.1 s earlier.
  pickup();
  EXPECT_TRUE(flame.emissionEnabled);
  run(1.f);
  pickup();
  run(1.9f);
  EXPECT_TRUE(flame.emissionEnabled);
  run(0.2f);  // 3.1 s after the first
  EXPECT_FALSE(flame.emissionEnabled);
  run(1.f);  // the second one's end turns nothing on
  EXPECT_FALSE(flame.emissionEnabled);
  // A pickup after both ends have passed must light the flame again.
  pickup();
  EXPECT_TRUE(flame.emissionEnabled);
}

TEST_F(HeroViewRace, ACarHitByTheHeroShakesOnceWithOneHapticAndOthersNone) {
  struct Case {
    const char* name;
    bool inKill;
    float carLead;  // along the hero's road
    bool backMove;
    int haptics;
  };
  for (const Case& c : {Case{"already being hit", true, 10.f, false, 0}, Case{"from behind", false, -1.f, false, 0},
                        Case{"level, same way", false, 0.f, false, 1}, Case{"level, oncoming", false, 0.f, true, 1},
                        Case{"ahead, oncoming", false, 20.f, true, 1}}) {
    SCOPED_TRACE(c.name);
    eng::GameObject& obj = toucher(c.name, heroView::kCarLayer);
    const eng::Transform& body = hero->transform();
    // This replaces toucher's far-off position, as the contact is judged by how far the car is
    // ahead along the hero's forward direction. No frame runs inside the loop, so the direct call
    // is the only touch.
    obj.transform().setPosition(body.position() + body.forward() * c.carLead);
    obj.transform().setRotation(body.rotation() * eng::angleAxis(c.backMove ? 180.f : 0.f, eng::axis::up));
    carView& car = obj.addComponent<carView>();
    car.inKill = c.inKill;
    car.backMove = c.backMove;
    // The platform keeps a running total, so each case looks at the difference.
    const int before = platform.hapticCount();
    hero->onTriggerEnter(colliderOf(obj));
    EXPECT_EQ(platform.hapticCount() - before, c.haptics);
    engine->destroy(obj);
  }
}

TEST_F(HeroViewRace, TheBikesOwnTriggerBringsTouchesToTheView) {
  eng::GameObject& root = hero->gameObject();
  // The bike's root must not sit on a layer that marks a car, pickup, rival or road, or it could
  // be taken for one of them.
  for (int layer : {heroView::kCarLayer, heroView::kNitroLayer, heroView::kRiderLayer, heroView::kMoneyLayer, 12})
    EXPECT_NE(root.layer(), layer);
  auto* box = root.getComponent<eng::Collider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  auto* body = root.getComponent<eng::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic());

  eng::GameObject& pickup = engine->createObject("nitroOnTheRoad");
  pickup.setLayer(heroView::kNitroLayer);
  // The box is 0.6 long and centred 0.8 ahead, so it spans 0.5 to 1.1 units in front of the root
  // and has to overlap the bike's trigger. Here nothing calls onTriggerEnter by hand: the flame
  // can light only if the engine delivers the touch within three frames.
  pickup.transform().setPosition(root.transform().position() + eng::Vec3(0.f, 0.f, 0.8f));
  eng::Collider::box(pickup, eng::Vec3(0.6f), eng::Vec3(0.f), true);
  pickup.addComponent<raceRewardPrefab>();
  EXPECT_FALSE(hero->raceNitro->emissionEnabled);
  frames(3, kDt);
  EXPECT_TRUE(hero->raceNitro->emissionEnabled);
}

TEST_F(HeroViewRace, ALobbyHeroLetsRaceContactsPass) {
  heroView* lobbyHero = content::spawnHero(*engine, engine->createObject("lobbySpot"), *gs, pm->bikeLevel());
  ASSERT_NE(lobbyHero, nullptr);
  lobbyHero->InitLobby(pm, gs.get(), hm);
  eng::GameObject& obj = toucher("car", heroView::kCarLayer);
  // The object is a proper car, which a hero set up by InitRace would judge and answer with a
  // haptic. After InitLobby there is no race system, and the touch must pass with neither a haptic
  // nor a warning.
  obj.addComponent<carView>().distance = 1000.f;
  const int before = platform.hapticCount();
  lobbyHero->onTriggerEnter(colliderOf(obj));
  EXPECT_EQ(platform.hapticCount(), before);
  EXPECT_FALSE(log.contains("is no car", eng::Log::Level::Warning));
}

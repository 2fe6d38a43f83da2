#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/HeroBikes.h"
#include "content/LobbyWorld.h"
#include "content/SceneThemes.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "game/core/Payloads.h"
#include "game/hero/heroView.h"
#include "game/progress/characterSettingsSO.h"
#include "game/progress/settingsLoader.h"

namespace {

std::shared_ptr<const characterSettingsSO> shippedLean() {
  eng::Log quiet;
  return std::make_shared<const characterSettingsSO>(
      settingsLoader::loadCharacter(MOTOMERGE_ASSETS, settingsLoader::kCharacterFile, quiet));
}

// The angle between two rotations in degrees, also below the engine's
// angleBetween resolution (it reads a few tenths of a degree as 0).
float degreesBetween(const eng::Quat& a, const eng::Quat& b) {
  const eng::Quat d = glm::inverse(a) * b;
  return glm::degrees(2.f * std::atan2(glm::length(eng::Vec3(d.x, d.y, d.z)), std::abs(d.w)));
}
float angle(const eng::GameObject* obj, const eng::Quat& to) {
  return degreesBetween(obj->transform().localRotation(), to);
}
float angle(const eng::GameObject* obj, const eng::Vec3& euler) { return angle(obj, eng::fromEuler(euler)); }

size_t puffsShown(const heroView& h) {
  return static_cast<size_t>(std::count_if(h.engineSmokeParticle.begin(), h.engineSmokeParticle.end(),
                                           [](const eng::GameObject* p) { return p->activeSelf(); }));
}

// The parts a bike is ridden with, as levels of the shipped engine and wheel lists.
struct parts {
  int engine = 0;
  int wheels = 0;
};

}  // namespace

// A real hero bike of the shipped content, standing where the lobby puts it
// and driven frame by frame the way the lobby drives it.
class HeroRide : public GameSceneTest {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  void SetUp() override {
    auto real = settingsLoader::loadGameplay(MOTOMERGE_ASSETS, log);
    ASSERT_TRUE(real);
    boot(real);
    lean = shippedLean();
    content::registerHeroTemplates(*engine, *gs, lean);
    spot = &engine->createObject("lobbySpot");
    frames(1, kDt);  // the lobby has run a while before any hero rides: frame time is set
  }

  void fit(DetailType t, int level) {
    em->InvokeEvent(EventTypes::ADD_DETAIL_TO_BIKE, std::make_shared<detailContainer>(t, level));
  }
  // The hero of the player's bike with these parts fitted, started in the lobby.
  heroView& hero(parts p = {}) {
    if (p.engine != pm->engineLevel()) fit(DetailType::engine, p.engine);
    if (p.wheels != pm->wheelsLevel()) fit(DetailType::wheel, p.wheels);
    heroView* h = content::spawnHero(*engine, *spot, *gs, pm->bikeLevel());
    EXPECT_NE(h, nullptr);
    h->InitLobby(pm, gs.get(), hm);
    return *h;
  }
  void road() { content::buildLobbyWorld(*engine, engine->createObject("world"), content::defaultTheme()); }

  // One lobby frame: the speed-driven operations in the lobby's order, then the frame.
  void ride(heroView& h, float target, float roadSpeed, bool noNitro, int n = 1) {
    for (int i = 0; i < n; ++i) {
      h.SetTargetSpeed(target);
      h.SetMoveSpeed(roadSpeed);
      h.SetBackWheelRotation(noNitro);
      frames(1, kDt);
    }
  }
  void ride(heroView& h, float target, bool noNitro, int n) { ride(h, target, target, noNitro, n); }

  static eng::Vec3 rootPos(const heroView& h) { return h.transform().localPosition(); }
  // The lean ends as soon as the body reads upright, which leaves the hero
  // and the rider's body up to about a tenth of their way short of home.
  static constexpr float kLeftShort = 0.15f;
  static eng::Vec3 ikPos(const heroView& h) { return h.bodyIk->transform().localPosition(); }

  // The rear's full tilt for a bike: lobbyWheelAngleMin for a bike of no speed,
  // lobbyWheelAngleMax for one with the best engine and the best wheels.
  float fullTilt(float maxSpeed) const {
    const float cap = gs->myEngineLevels.back().mySpeed.maxSpeed + gs->myWheelsLevels.back().mySpeed.maxSpeed;
    return gs->lobbyWheelAngleMin + (gs->lobbyWheelAngleMax - gs->lobbyWheelAngleMin) * maxSpeed / cap;
  }

  std::shared_ptr<const characterSettingsSO> lean;
  eng::GameObject* spot = nullptr;
};

TEST_F(HeroRide, TapWithAnEmptyNitroOnlyPuffsWhileTheBodyWobblesAndTheRearFlattens) {
  heroView& h = hero({9, 9});
  const float top = h.maxSpeed;
  ride(h, top, false, 180);
  ASSERT_GT(angle(h.mainBack, eng::identityQuat()), 5.f);  // at the cap the rear is up

  ride(h, top, true, 1);
  auto* clip = h.bodyObj->getComponent<eng::ClipPlayer>();
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(h.breaking);
  EXPECT_TRUE(clip->enabled());
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_EQ(clip->current(), "brake");

  const eng::Vec3 root = rootPos(h), ik = ikPos(h);
  const eng::Quat hand = h.rightHandPivot->transform().localRotation();
  const float flame = h.lobbyNitro->startLifetime;
  h.MakeTap();
  EXPECT_EQ(puffsShown(h), 1u);
  EXPECT_FALSE(h.suspension);
  EXPECT_FALSE(h.handSuspension);
  EXPECT_FALSE(h.lobbyNitroActive);

  // The empty nitro pulls the rear down at follow rate 10.
  const float before = angle(h.mainBack, eng::identityQuat());
  ride(h, top, true, 1);
  EXPECT_NEAR(angle(h.mainBack, eng::identityQuat()), before * (1.f - 10.f * kDt), before * 0.02f);
  ride(h, top, true, 60);
  EXPECT_EQ(puffsShown(h), 1u);
  EXPECT_EQ(rootPos(h), root);
  EXPECT_EQ(ikPos(h), ik);
  EXPECT_LT(degreesBetween(h.rightHandPivot->transform().localRotation(), hand), 1e-3f);
  EXPECT_EQ(h.lobbyNitro->startLifetime, flame);
  EXPECT_LT(angle(h.mainBack, eng::identityQuat()), 0.01f);

  ride(h, top, true, 40);  // the puff shows for 1.5 s in all
  EXPECT_EQ(puffsShown(h), 0u);

  // Nitro back: the wobble stops.
  ride(h, top, false, 1);
  EXPECT_FALSE(h.breaking);
  EXPECT_FALSE(clip->enabled());
}

TEST_F(HeroRide, RearTiltGrowsWithTheBikeAndWithTheUpperHalfOfTheSpeedRange) {
  struct tiltCase {
    parts p;
    float share;      // target speed as a share of the bike's top speed
    float tiltShare;  // share of the bike's full tilt expected
  };
  const std::vector<tiltCase> cases = {
      {{0, 0}, 1.f, 1.f},  {{9, 9}, 1.f, 1.f},  {{9, 9}, 0.75f, 0.5f},
      {{9, 9}, 0.5f, 0.f}, {{9, 9}, 0.2f, 0.f}, {{4, 4}, 0.9f, 0.8f},
  };
  for (const tiltCase& c : cases) {
    SCOPED_TRACE("engine " + std::to_string(c.p.engine) + ", wheels " + std::to_string(c.p.wheels) + ", share " +
                 std::to_string(c.share));
    heroView& h = hero(c.p);
    const eng::Vec3 wanted(-fullTilt(h.maxSpeed) * c.tiltShare, 0.f, 0.f);
    // The rear follows at rate 6: the first frame covers a tenth of the way.
    ride(h, c.share * h.maxSpeed, false, 1);
    const float whole = angle(h.mainBack, wanted) + angle(h.mainBack, eng::identityQuat());
    EXPECT_NEAR(angle(h.mainBack, eng::identityQuat()), std::abs(wanted.x) * 6.f * kDt, 0.02f * whole + 1e-3f);
    ride(h, c.share * h.maxSpeed, false, 240);
    EXPECT_LT(angle(h.mainBack, wanted), 0.02f);
    engine->destroy(h.gameObject());
    frames(1);
  }
}

TEST_F(HeroRide, TapsWhileLeaningRetargetTheOneRunningLean) {
  heroView& h = hero();
  const float target = 0.5f * h.maxSpeed;
  const eng::Vec3 root0 = rootPos(h), ik0 = ikPos(h);
  ride(h, target, false, 1);
  h.MakeTap();
  ASSERT_TRUE(h.suspension);
  int frames = 0;
  while (h.acceleration && frames < 120) {
    ride(h, target, false, 1);
    ++frames;
  }
  ASSERT_FALSE(h.acceleration) << "the body never reached its lean";
  const float halfLean = 0.5f * glm::length(lean->lobbyBikeBodyTapRotation);  // the lean at half speed
  EXPECT_GT(angle(h.bodyObj, eng::identityQuat()), 0.8f * halfLean);
  EXPECT_LT(angle(h.bodyObj, eng::identityQuat()), halfLean + 0.01f);
  ride(h, target, false, 10);
  ASSERT_TRUE(h.suspension);  // on its way back

  // A second tap leans in again: one routine covers k of the way a frame, two would cover 2k - k * k.
  h.MakeTap();
  EXPECT_TRUE(h.acceleration);
  const eng::Vec3 ikTarget = h.targetBodyIkPos;
  const float gap = glm::length(ikPos(h) - ikTarget);
  ride(h, target, false, 1);
  const float k = kDt * lean->lobbyTapIncreaseSpeed;
  EXPECT_NEAR(glm::length(ikPos(h) - ikTarget), gap * (1.f - k), gap * 0.01f);

  // Then the one lean returns the body exactly upright and the hero to its place.
  ride(h, target, false, 600);
  EXPECT_FALSE(h.suspension);
  EXPECT_EQ(h.bodyObj->transform().localRotation(), eng::identityQuat());
  EXPECT_LT(glm::length(rootPos(h) - root0), kLeftShort * 0.5f * glm::length(lean->lobbyBikeParentTapOffset));
  EXPECT_LT(glm::length(ikPos(h) - ik0), kLeftShort * glm::length(lean->lobbyCharacterIKTapOffset));
}

TEST_F(HeroRide, AboveEightyPercentOfTheCapTheBodyHoldsItsLeanUntilTheNitroRunsOut) {
  struct holdCase {
    float share;
    bool holds;
  };
  for (const holdCase& c : std::vector<holdCase>{{0.3f, false}, {0.75f, false}, {0.85f, true}, {1.f, true}}) {
    SCOPED_TRACE("share " + std::to_string(c.share));
    heroView& h = hero();
    const eng::Vec3 root0 = rootPos(h);
    const float target = c.share * h.maxSpeed;
    ride(h, target, false, 1);
    h.MakeTap();
    ride(h, target, false, 300);
    EXPECT_EQ(h.suspension, c.holds);
    if (c.holds) {
      EXPECT_LT(angle(h.bodyObj, lean->lobbyBikeBodyTapRotation), 0.2f);
      EXPECT_LT(glm::length(rootPos(h) - (root0 + lean->lobbyBikeParentTapOffset)), 1e-3f);
      ride(h, target, true, 1);  // the empty nitro ends the lean
      EXPECT_FALSE(h.suspension);
      EXPECT_FALSE(h.acceleration);
    } else {
      EXPECT_EQ(h.bodyObj->transform().localRotation(), eng::identityQuat());
      EXPECT_LT(glm::length(rootPos(h) - root0), kLeftShort * c.share * glm::length(lean->lobbyBikeParentTapOffset));
    }
    engine->destroy(h.gameObject());
    frames(1);
  }
}

TEST_F(HeroRide, EveryTapPuffsUntilThePoolIsEmptyAndStillLeans) {
  heroView& h = hero();
  ride(h, 0.5f * h.maxSpeed, false, 1);
  const size_t pool = h.engineSmokeParticle.size();
  ASSERT_GE(pool, 1u);
  for (size_t i = 0; i < pool + 1; ++i) {
    h.MakeTap();
    EXPECT_EQ(puffsShown(h), std::min(i + 1, pool));
    ride(h, 0.5f * h.maxSpeed, false, 1);
  }
  EXPECT_TRUE(h.suspension);
  EXPECT_TRUE(h.handSuspension);
  EXPECT_TRUE(h.lobbyNitroActive);
  EXPECT_FALSE(log.contains("heroView", eng::Log::Level::Error));
}

TEST_F(HeroRide, ThrottleTwistFadesOutTowardsTheTopSpeedAndTheFlameBurnsOnce) {
  struct twistCase {
    float share;
    float twist;  // degrees the tap turns the throttle
  };
  const float full = std::abs(lean->lobbyTapHandRotation);
  const float fade = lean->lobbyTapHandReduceProportion;
  const std::vector<twistCase> cases = {{0.f, full}, {fade, full}, {(fade + 1.f) * 0.5f, full * 0.5f}, {1.f, 0.f}};
  for (const twistCase& c : cases) {
    SCOPED_TRACE("share " + std::to_string(c.share));
    heroView& h = hero();
    const eng::Quat rest = h.rightHandPivot->transform().localRotation();
    const float target = c.share * h.maxSpeed;
    ride(h, target, false, 1);
    h.MakeTap();
    float twist = 0.f, flame = 0.f;
    for (int i = 0; i < 300; ++i) {
      ride(h, target, false, 1);
      twist = std::max(twist, degreesBetween(h.rightHandPivot->transform().localRotation(), rest));
      flame = std::max(flame, h.lobbyNitro->startLifetime);
    }
    // The twist stops within 5 degrees of its target.
    EXPECT_LE(twist, c.twist + 0.01f);
    EXPECT_GE(twist, std::max(0.f, c.twist - 5.f));
    EXPECT_FALSE(h.handSuspension);
    EXPECT_LT(degreesBetween(h.rightHandPivot->transform().localRotation(), rest), 0.2f);
    EXPECT_GT(flame, 0.45f);
    EXPECT_LE(flame, 0.5f);
    EXPECT_FALSE(h.lobbyNitroActive);
    EXPECT_LT(h.lobbyNitro->startLifetime, 0.001f);
    engine->destroy(h.gameObject());
    frames(1);
  }
}

TEST_F(HeroRide, RidingSpinsTheWheelsWithTheFootOnThePegAndStoppingPutsItDown) {
  heroView& h = hero();
  eng::Animator* rider = h.myAnim;
  ASSERT_NE(rider, nullptr);
  const eng::Vec3 footRest = h.rightFootIKObj->transform().localPosition();

  ride(h, 10.f, false, 30);
  EXPECT_EQ(rider->getInteger("animInt"), 1);
  EXPECT_TRUE(h.footIsDown);
  EXPECT_LT(glm::length(h.rightFootIKObj->transform().position() - h.rightFootRidePoint->transform().position()),
            1e-3f);
  // The wheels turn by the target speed in degrees every frame.
  for (float speed : {10.f, 25.f}) {
    std::vector<eng::Quat> was;
    for (eng::GameObject* w : h.wheelsObj) was.push_back(w->transform().localRotation());
    ride(h, speed, false, 1);
    for (size_t i = 0; i < was.size(); ++i)
      EXPECT_NEAR(degreesBetween(was[i], h.wheelsObj[i]->transform().localRotation()), speed, 0.05f);
  }

  ride(h, 0.f, false, 30);
  EXPECT_EQ(rider->getInteger("animInt"), 0);
  EXPECT_FALSE(h.footIsDown);
  EXPECT_FALSE(h.wheelRotate);
  EXPECT_LT(glm::length(h.rightFootIKObj->transform().localPosition() - footRest), 1e-3f);
  std::vector<eng::Quat> still;
  for (eng::GameObject* w : h.wheelsObj) still.push_back(w->transform().localRotation());
  ride(h, 0.f, false, 10);
  for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(h.wheelsObj[i]->transform().localRotation(), still[i]);

  // Riding again starts one spin, not two.
  ride(h, 5.f, false, 1);
  std::vector<eng::Quat> was;
  for (eng::GameObject* w : h.wheelsObj) was.push_back(w->transform().localRotation());
  ride(h, 5.f, false, 1);
  for (size_t i = 0; i < was.size(); ++i)
    EXPECT_NEAR(degreesBetween(was[i], h.wheelsObj[i]->transform().localRotation()), 5.f, 0.05f);
}

TEST_F(HeroRide, WindFollowsTheSpeedAndOnlyBikesAboveTheStartTopSpeedSmoke) {
  struct fxCase {
    parts p;
    float speed;  // road speed as a share of the bike's top speed
    float smoke;  // expected wheel-smoke rate
  };
  // With the shipped lists the first bike tops out below the start top speed,
  // engine 0 with wheels 5 exactly at it, and the best parts well above it.
  const std::vector<fxCase> cases = {
      {{0, 0}, 0.5f, 0.f}, {{0, 0}, 1.f, 0.f}, {{0, 5}, 1.f, 0.f}, {{9, 9}, 0.3f, 0.f}, {{9, 9}, 1.f, 30.f},
  };
  for (const fxCase& c : cases) {
    SCOPED_TRACE("engine " + std::to_string(c.p.engine) + ", wheels " + std::to_string(c.p.wheels) + ", speed " +
                 std::to_string(c.speed));
    heroView& h = hero(c.p);
    h.SetMoveSpeed(c.speed * h.maxSpeed);
    EXPECT_NEAR(h.windParticle->rateOverTime, 15.f * c.speed, 1e-3f);
    EXPECT_NEAR(h.wheelSmokeParticle->rateOverTime, c.smoke, 1e-3f);
    engine->destroy(h.gameObject());
    frames(1);
  }
  // Between the start top speed and its own the strong bike's smoke grows evenly.
  heroView& strong = hero({9, 9});
  const float from = gs->startMaxSpeed, to = strong.maxSpeed;
  ASSERT_GT(to, from);
  strong.SetMoveSpeed(0.5f * (from + to));
  EXPECT_NEAR(strong.wheelSmokeParticle->rateOverTime, 15.f, 1e-3f);
  strong.SetMoveSpeed(0.f);
  EXPECT_EQ(strong.windParticle->rateOverTime, 0.f);
  EXPECT_EQ(strong.wheelSmokeParticle->rateOverTime, 0.f);
}

TEST_F(HeroRide, CameraPointSlidesUpToSixUnitsTowardsTwoAboveTheHero) {
  heroView& h = hero();
  const eng::Vec3 aim(0.f, 2.f, 0.f);
  const eng::Vec3 start = h.camStartPoint;
  ASSERT_GT(glm::length(aim - start), 6.f);
  struct camCase {
    float prog;
    float slide;
  };
  for (const camCase& c : std::vector<camCase>{{0.f, 0.f}, {0.25f, 1.5f}, {1.f, 6.f}, {1.5f, 6.f}, {-1.f, 0.f}}) {
    SCOPED_TRACE("progress " + std::to_string(c.prog));
    h.CalulateCamPoint(c.prog);
    const eng::Vec3 at = h.camPoint->transform().localPosition();
    EXPECT_NEAR(glm::length(at - start), c.slide, 1e-4f);
    EXPECT_NEAR(glm::length(aim - at), glm::length(aim - start) - c.slide, 1e-4f);  // on the line to the aim
  }
}

TEST_F(HeroRide, FrontWheelFollowsTheRoadByItsRayAsTheRearTilts) {
  road();
  struct rayCase {
    parts p;
    bool lifted;  // the front rises more than the wheel can hang
  };
  // The first bike's rear tilts the nose down; the best bike's lifts it.
  for (const rayCase& c : std::vector<rayCase>{{{0, 0}, false}, {{9, 9}, true}}) {
    SCOPED_TRACE("engine " + std::to_string(c.p.engine) + ", wheels " + std::to_string(c.p.wheels));
    heroView& h = hero(c.p);
    ASSERT_TRUE(h.rayFrontSuspension);
    ride(h, 0.f, false, 5);
    EXPECT_NEAR(h.frontWheelSuspension->transform().position().y, 0.f, 1e-3f);

    ride(h, h.maxSpeed, false, 240);
    const eng::Transform& mount = h.frontWheelStartPoint->transform();
    const eng::Vec3 wheel = h.frontWheelSuspension->transform().position();
    if (c.lifted) {
      ASSERT_GT(mount.position().y, 0.1f);
      EXPECT_LT(glm::length(wheel - (mount.position() - mount.up() * 0.1f)), 1e-3f);
    } else {
      ASSERT_LT(mount.position().y, -0.02f);  // without the ray the wheel would sink into the road
      // A ray slanted with the fork finds the box's top only to within about a centimetre.
      EXPECT_NEAR(wheel.y, 0.f, 0.01f);
    }
    engine->destroy(h.gameObject());
    frames(1);
  }
}

TEST_F(HeroRide, FrontWheelWithoutARoadUnderItStaysOnItsMount) {
  heroView& h = hero();
  const eng::Vec3 local = h.frontWheelSuspension->transform().localPosition();
  ride(h, h.maxSpeed, false, 120);
  EXPECT_EQ(h.frontWheelSuspension->transform().localPosition(), local);
}

// A routine that has just ended its own run must not come back when the flag
// that ran it is raised again in the very next frame: a second copy would
// double what it animates.
TEST_F(HeroRide, WheelsRollingOnAfterTheTargetDropsToZeroSpinOnceWhenItRisesAgain) {
  heroView& h = hero();
  // However long the target stays gone while the road still rolls, and however often.
  for (int gone : {1, 4, 1, 1}) {
    SCOPED_TRACE("target gone for " + std::to_string(gone) + " frames");
    ride(h, 10.f, 10.f, false, 5);
    ride(h, 0.f, 3.f, false, gone);
    ride(h, 6.f, 3.f, false, 1);
    const eng::Quat was = h.wheelsObj[0]->transform().localRotation();
    ride(h, 6.f, 3.f, false, 1);
    EXPECT_NEAR(degreesBetween(was, h.wheelsObj[0]->transform().localRotation()), 6.f, 0.05f);
  }
}

TEST_F(HeroRide, TapJustAfterARoutineEndsStartsOneFreshCopy) {
  heroView& h = hero();
  const float target = 0.5f * h.maxSpeed;
  auto tapAfter = [&](bool& flag) {
    ride(h, target, false, 1);
    h.MakeTap();
    for (int i = 0; i < 1200 && flag; ++i) ride(h, target, false, 1);
    ASSERT_FALSE(flag) << "the routine never ended";
    h.MakeTap();
  };
  {
    SCOPED_TRACE("body lean");
    tapAfter(h.suspension);
    const eng::Vec3 to = h.targetBodyIkPos;
    const float gap = glm::length(ikPos(h) - to);
    ride(h, target, false, 1);
    EXPECT_NEAR(glm::length(ikPos(h) - to), gap * (1.f - kDt * lean->lobbyTapIncreaseSpeed), gap * 0.01f);
  }
  ride(h, target, false, 1200);
  {
    SCOPED_TRACE("throttle twist");
    tapAfter(h.handSuspension);
    const eng::Quat from = h.rightHandPivot->transform().localRotation();
    ride(h, target, false, 1);
    const eng::Quat once = eng::lerpRotation(from, eng::fromEuler(h.targetHandPivotEul), kDt * lean->lobbyTapHandSpeed);
    EXPECT_LT(degreesBetween(h.rightHandPivot->transform().localRotation(), once), 0.05f);
  }
  ride(h, target, false, 1200);
  {
    SCOPED_TRACE("nitro flame");
    tapAfter(h.lobbyNitroActive);
    const float from = h.lobbyNitro->startLifetime;
    ride(h, target, false, 1);
    EXPECT_NEAR(h.lobbyNitro->startLifetime, eng::lerp(from, 0.5f, kDt * 4.f), 1e-4f);
  }
}

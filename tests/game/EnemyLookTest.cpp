#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "GameFixture.h"
#include "content/RaceTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/progress/characterSettingsSO.h"
#include "game/race/enemyView.h"

namespace {

constexpr float kDt = 1.f / 60.f;

float angleTo(const eng::GameObject& o, const eng::Vec3& euler) {
  return eng::angleBetween(o.transform().localRotation(), eng::fromEuler(euler));
}

// The positions as the rig is built: the detachable parts sit at local z 0.
const eng::Vec3 kFrontAt(0.05f, 1.f, 0.f);
const eng::Vec3 kRiderAt(0.1f, 0.9f, 0.f);
const eng::Vec3 kBodyIkAt(0.f, 0.1f, 0.05f);
const eng::Vec3 kHeadIkAt(0.f, 1.6f, 0.4f);
const eng::Vec3 kRiderBodyAt(0.f, 0.1f, 0.3f);

}  // namespace

// The rival's look on a small rig of the shape the rider template has: the
// bike under meshParent, the front beside the rear, the rider on the rear.
class EnemyLookTest : public EngineTest {
 protected:
  void SetUp() override {
    gs = smallSettings();
    gs->raceDeltaTouchBikeYEuler = 14.f;
    gs->raceDeltaTouchBikeZEuler = 22.f;
    gs->raceDeltaTouchSteerYEuler = 20.f;
    gs->raceDeltaTouchBodyOffset = {0.25f, -0.05f, 0.f};
    gs->raceDeltaTouchHeadOffset = {0.3f, -0.05f, 0.f};
    gs->battleWinTimeScale = 0.5f;
    gs->battleWinTimeScaleChangeTime = 1.f;
    lean.lobbyBikeBodyTapRotation = {-6.f, 0.f, 0.f};
    lean.lobbyBikeParentTapOffset = {0.f, 0.f, 0.15f};
    lean.lobbyCharacterIKTapOffset = {0.f, -0.06f, 0.08f};
    lean.lobbyTapIncreaseSpeed = 8.f;
    lean.lobbyTapReduceSpeed = 3.f;
    frames(1, kDt);
  }

  eng::GameObject& node(const char* name, eng::GameObject& parent, const eng::Vec3& at = eng::Vec3(0.f)) {
    eng::GameObject& o = engine->createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
  }

  enemyView& rig() {
    eng::GameObject& root = engine->createObject("rival");
    root.transform().setLocalPosition({2.f, 0.5f, 10.f});
    auto& v = root.addComponent<enemyView>();
    v.mySettings = &lean;
    v.meshParent = &node("meshParent", root, {0.f, -0.5f, 0.f});
    v.mainBack = &node("mainBack", *v.meshParent, {0.f, 0.4f, -0.7f});
    v.bodyObj = &node("bodyObj", *v.mainBack, {0.f, 0.4f, 0.f});
    v.mainFront = &node("mainFront", *v.meshParent, kFrontAt);
    eng::Collider::box(*v.mainFront, eng::Vec3(0.3f), eng::Vec3(0.f));
    v.mainFront->addComponent<eng::RigidBody>().setKinematic(true);
    v.steerWheelParent = &node("steerWheel", *v.mainFront);
    v.steerHandParent = &node("steerHands", *v.mainFront);
    for (eng::GameObject* s : {v.steerWheelParent, v.steerHandParent})
      s->transform().setLocalEulerAngles({-24.f, 0.f, 0.f});
    v.wheelsObj = {&node("frontWheel", *v.mainFront), &node("backWheel", *v.mainBack)};
    v.riderObj = &node("rider", *v.mainBack, kRiderAt);
    eng::GameObject& body = node("riderBody", *v.riderObj, kRiderBodyAt);
    v.myAnim = &body.addComponent<eng::Animator>();
    v.myIK = &body.addComponent<eng::BipedIK>();
    for (eng::IKLimb* l : {&v.myIK->leftArm, &v.myIK->rightArm, &v.myIK->rightLeg}) {
      l->effector.positionWeight = 1.f;
      l->effector.rotationWeight = 1.f;
    }
    v.myIK->head.positionWeight = 0.35f;
    v.bodyIk = &node("bodyIk", *v.riderObj, kBodyIkAt);
    v.headIK = &node("headIK", *v.bodyObj, kHeadIkAt);
    v.rightFootIKObj = &node("rightFootIK", *v.mainBack, {0.3f, -0.3f, 0.8f});
    v.rightFootRidePoint = &node("rightFootRidePoint", *v.mainBack, {0.22f, 0.1f, 0.7f});
    v.rightFootRidePoint->transform().setLocalEulerAngles({10.f, 0.f, 0.f});
    v.leftWeaponParent = &node("weaponLeft", body);
    v.rightWeaponParent = &node("weaponRight", body);
    v.hitParticleObj = &node("hitParticle", root);
    v.hitParticleObj->setActive(false);
    for (int i = 0; i < 2; ++i) {
      eng::GameObject& puff = node("puff", root);
      puff.setActive(false);
      v.exhaustPuffs.push_back(&puff);
    }
    v.wheelSmokeParticle = &node("wheelSmoke", *v.mainBack).addComponent<eng::ParticleSystem>();
    v.InitRace(nullptr, gs.get(), nullptr, nullptr, 100.f);
    v.SetEnemySettings(record());
    return v;
  }

  static enemyContainer record() {
    enemyContainer r;
    r.name = "Rex";
    r.maxTargetSpeed = 50.f;
    r.breakTargetSpeed = 40.f;
    r.speedBreakDelay = 1000.f;
    r.startHealth = 10.f;
    r.nitroReduceModificator = 0.f;
    return r;
  }

  // Frames until `done` holds, at most `limit` seconds; false when it never did.
  template <class F>
  bool framesUntil(F done, float limit, float dt = kDt) {
    for (float t = 0.f; t < limit; t += dt) {
      if (done()) return true;
      frames(1, dt);
    }
    return done();
  }

  std::shared_ptr<gameplaySettingsSO> gs;
  characterSettingsSO lean;
};

// Every tap moves the front twist one step (0, 2, 4 degrees) and every third
// one flips its side; the taps' 0.7 never tilts the rear, which only the top
// of the range does.
TEST_F(EnemyLookTest, TapTargetsCountTheTapsAndFlipTheFrontTwist) {
  struct Tap {
    int calcCount;
    bool rotDirection;
  };
  const std::vector<Tap> taps = {{1, false}, {2, false}, {0, true}, {1, true}, {2, true}, {0, false}, {1, false}};
  enemyView& v = rig();
  for (size_t i = 0; i < taps.size(); ++i) {
    SCOPED_TRACE("tap " + std::to_string(i + 1));
    v.PreRaceTap(0.f);
    EXPECT_EQ(v.calcCount, taps[i].calcCount);
    EXPECT_EQ(v.rotDirection, taps[i].rotDirection);
    const float twist = 2.f * static_cast<float>(taps[i].calcCount);
    EXPECT_FLOAT_EQ(v.targetFrontEul.y, taps[i].rotDirection ? twist : -twist);
    EXPECT_NEAR(v.targetBodyEul.x, -6.f * 0.7f, 1e-5f);
    EXPECT_EQ(v.targetBackWheelEul, eng::Vec3(0.f));
    EXPECT_NEAR(v.targetParentPos.z, v.startParentPos.z + 0.15f * 0.7f, 1e-5f);
    EXPECT_NEAR(glm::length(v.targetBodyIkPos - (kBodyIkAt + lean.lobbyCharacterIKTapOffset)), 0.f, 1e-5f);
  }
  const std::vector<std::pair<float, float>> rear = {{0.7f, 0.f}, {0.9f, -3.5f}, {1.f, -7.f}, {1.5f, -7.f}};
  for (const auto& [prog, tilt] : rear) {
    v.CalculateTargets(prog);
    EXPECT_NEAR(v.targetBackWheelEul.x, tilt, 1e-4f) << "prog " << prog;
  }
}

// A tap dips the body, pushes the body target and twists the front, then all
// of it comes back to rest; the rival itself does not move at the start.
TEST_F(EnemyLookTest, ATapBouncesTheBikeAndReturnsItToRest) {
  enemyView& v = rig();
  const eng::Vec3 rootAt = v.transform().localPosition();
  v.PreRaceTap(0.f);
  v.PreRaceTap(0.f);  // the second tap twists the front by 4 degrees
  ASSERT_TRUE(v.suspension);
  float deepest = 0.f, frontMost = 0.f;
  const bool leaned = framesUntil(
      [&] {
        deepest = std::max(deepest, eng::angleBetween(v.bodyObj->transform().localRotation(), eng::identityQuat()));
        frontMost = std::max(frontMost, eng::angleBetween(v.mainFront->transform().localRotation(), eng::identityQuat()));
        return !v.acceleration;
      },
      2.f);
  ASSERT_TRUE(leaned) << "the lean-in ends once the body reaches its tilt";
  EXPECT_NEAR(deepest, 4.2f, 0.2f);
  EXPECT_GT(frontMost, 2.f);
  EXPECT_LT(glm::length(v.bodyIk->transform().localPosition() - v.targetBodyIkPos), 0.02f);
  ASSERT_TRUE(framesUntil([&] { return !v.suspension; }, 5.f)) << "the bounce returns";
  frames(120, kDt);
  EXPECT_EQ(v.bodyObj->transform().localRotation(), eng::identityQuat());
  EXPECT_LT(angleTo(*v.mainFront, eng::Vec3(0.f)), 0.05f);
  EXPECT_LT(glm::length(v.bodyIk->transform().localPosition() - kBodyIkAt), 0.01f);
  EXPECT_EQ(v.transform().localPosition(), rootAt) << "in front mode the root stays put";
}

// The tap's wheel smoke follows the tap speed against the start speed
// target; with no target yet (0) it stays at its lowest rate. Each tap puffs
// the first exhaust that is not already puffing.
TEST_F(EnemyLookTest, TapWheelSmokeAndExhaustPuffs) {
  struct Case {
    float maxSpeed;
    int taps;
    float rate;
  };
  const std::vector<Case> cases = {{0.f, 1, 10.f}, {0.f, 6, 10.f}, {70.f, 1, 12.f}, {70.f, 5, 20.f}, {35.f, 10, 30.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("maxSpeed " + std::to_string(c.maxSpeed) + ", taps " + std::to_string(c.taps));
    enemyView& v = rig();
    v.maxSpeed = c.maxSpeed;
    for (int i = 0; i < c.taps; ++i) v.PreRaceTap(0.f);
    EXPECT_FLOAT_EQ(v.wheelSmokeParticle->rateOverTime, c.rate);
    EXPECT_TRUE(v.exhaustPuffs[0]->activeSelf());
    EXPECT_EQ(v.exhaustPuffs[1]->activeSelf(), c.taps > 1);
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
  enemyView& v = rig();
  v.PreRaceTap(0.f);
  frames(static_cast<int>(1.5f / kDt) + 2, kDt);
  EXPECT_FALSE(v.exhaustPuffs[0]->activeSelf()) << "a puff lasts 1.5 s";
}

// The race start puts the rider in the riding pose: the right foot goes up
// to its peg in 0.2 s when its solver weight is full, the wheels spin by the
// speed target each frame and the tap smoke stops.
TEST_F(EnemyLookTest, TheRaceStartRidesWithTheFootOnThePegAndTheWheelsSpinning) {
  for (float footWeight : {1.f, 0.5f}) {
    SCOPED_TRACE("foot weight " + std::to_string(footWeight));
    enemyView& v = rig();
    v.myIK->rightLeg.effector.positionWeight = footWeight;
    const eng::Vec3 footFrom = v.rightFootIKObj->transform().localPosition();
    v.PreRaceTap(0.f);
    v.StartRace(0.f);
    EXPECT_EQ(v.myAnim->getInteger("animInt"), 1);
    EXPECT_FLOAT_EQ(v.wheelSmokeParticle->rateOverTime, 0.f);
    ASSERT_TRUE(v.wheelRotate);
    const eng::Quat wheelFrom = v.wheelsObj[0]->transform().localRotation();
    frames(1, kDt);
    EXPECT_NEAR(eng::angleBetween(v.wheelsObj[0]->transform().localRotation(), wheelFrom), v.targetSpeed, 0.01f);
    frames(13, kDt);
    const eng::Transform& foot = v.rightFootIKObj->transform();
    if (footWeight == 1.f) {
      EXPECT_LT(glm::length(foot.localPosition() - v.rightFootRidePoint->transform().localPosition()), 1e-4f);
      EXPECT_LT(eng::angleBetween(foot.localRotation(), v.rightFootRidePoint->transform().localRotation()), 0.01f);
    } else {
      EXPECT_EQ(foot.localPosition(), footFrom) << "a foot the solver does not follow stays";
    }
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
}

// The lean of a lane change, held: the bike yaws against and rolls into the
// side, the bars steer twice as far, the head leans out and the body the
// other way, each offset twice the steering one and rising with the size.
TEST_F(EnemyLookTest, TheLeanPoseHasTheRivalsDirectionsAndSizes) {
  struct Case {
    float prog;
    float yaw, roll, steer;
    float headX, headY, bodyX, bodyY;
  };
  const std::vector<Case> cases = {
      {0.5f, -7.f, 4.4f, 20.f, 0.3f, -0.05f, -0.25f, -0.05f},
      {-0.5f, 7.f, -4.4f, -20.f, -0.3f, -0.05f, 0.25f, -0.05f},
      {1.f, -14.f, 8.8f, 40.f, 0.6f, -0.1f, -0.5f, -0.1f},
      {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("prog " + std::to_string(c.prog));
    enemyView& v = rig();
    for (int i = 0; i < 60; ++i) v.SetDeltaInputBikeRotation(c.prog);
    EXPECT_LT(angleTo(*v.meshParent, {0.f, c.yaw, c.roll}), 0.05f);
    for (eng::GameObject* s : {v.steerWheelParent, v.steerHandParent})
      EXPECT_LT(angleTo(*s, {-24.f, c.steer, 0.f}), 0.05f) << s->name();
    const eng::Vec3 head = v.headIK->transform().localPosition() - kHeadIkAt;
    EXPECT_NEAR(head.x, c.headX, 1e-4f);
    EXPECT_NEAR(head.y, c.headY, 1e-4f);
    EXPECT_NEAR(head.z, 0.f, 1e-6f);
    const eng::Vec3 body = v.myAnim->transform().localPosition() - kRiderBodyAt;
    EXPECT_NEAR(body.x, c.bodyX, 1e-4f);
    EXPECT_NEAR(body.y, c.bodyY, 1e-4f);
    EXPECT_NEAR(body.z, 0.f, 1e-6f);
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
}

// A full lane change to the left (a step of -5) leans with strength 0.5 over
// 1 s: the lean peaks at half time and is gone at the end.
TEST_F(EnemyLookTest, ALeftLaneChangeLeansLeftAndBack) {
  enemyView& v = rig();
  v.ShiftLane(-5.f);
  EXPECT_TRUE(v.inTurn);
  frames(30, kDt);
  EXPECT_LT(angleTo(*v.meshParent, {0.f, -7.f, 4.4f}), 0.8f) << "at half time the full lean of 0.5";
  EXPECT_GT(v.headIK->transform().localPosition().x - kHeadIkAt.x, 0.25f);
  EXPECT_LT(v.myAnim->transform().localPosition().x - kRiderBodyAt.x, -0.2f);
  frames(32, kDt);
  EXPECT_FALSE(v.inTurn);
  EXPECT_LT(angleTo(*v.meshParent, eng::Vec3(0.f)), 0.8f);
  EXPECT_NEAR(v.headIK->transform().localPosition().x, kHeadIkAt.x, 0.05f);
}

// A hit wobbles the bike: from a hit on the right (angle -7) the rear turns
// -7 about up first, then the front +7; the hit particle shows for 1 s.
TEST_F(EnemyLookTest, AHitWobblesTheRearFirstThenTheFront) {
  struct Case {
    float side;  // where the hit comes from, against the rival's shift
    float angle;
  };
  const float T = 0.3f, dt = T / 60.f;
  for (const Case& c : std::vector<Case>{{1.f, -7.f}, {-1.f, 7.f}}) {
    SCOPED_TRACE("hit from side " + std::to_string(c.side));
    enemyView& v = rig();
    v.StartRace(0.f);
    frames(1, dt);
    // The wobble takes its first step at once, so a frame count behind.
    v.GetHit(1.f, v.shift + c.side, v.distance);
    EXPECT_TRUE(v.hitParticleObj->activeSelf());
    frames(20, dt);  // 0.35 of the wobble
    EXPECT_LT(angleTo(*v.mainBack, {0.f, c.angle, -c.angle}), 0.3f);
    EXPECT_LT(angleTo(*v.mainFront, eng::Vec3(0.f)), 1.5f);
    frames(18, dt);  // 0.65
    EXPECT_LT(angleTo(*v.mainFront, {0.f, -c.angle, 0.f}), 0.3f);
    EXPECT_LT(angleTo(*v.mainBack, eng::Vec3(0.f)), 1.8f);
    frames(22, dt);
    EXPECT_LT(angleTo(*v.mainBack, eng::Vec3(0.f)), 0.01f);
    EXPECT_LT(angleTo(*v.mainFront, eng::Vec3(0.f)), 0.01f);
    frames(static_cast<int>(1.f / kDt), kDt);
    EXPECT_FALSE(v.hitParticleObj->activeSelf());
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
}

// Whatever the frame steps, a wobble leaves both parts at rest: a step over
// the end of a window must not hold the part turned.
TEST_F(EnemyLookTest, AWobbleEndsAtRestForAnyFrameStep) {
  for (float dt : {0.005f, 0.02f, 0.035f, 0.07f}) {
    SCOPED_TRACE("dt " + std::to_string(dt));
    enemyView& v = rig();
    v.WagBike(0.3f, -7.f);
    frames(static_cast<int>(0.3f / dt) + 2, dt);
    EXPECT_LT(angleTo(*v.mainBack, eng::Vec3(0.f)), 0.01f);
    EXPECT_LT(angleTo(*v.mainFront, eng::Vec3(0.f)), 0.01f);
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
}

// A kick takes the hand off the bar, stops the head following its target and
// draws the weapon; another kick meanwhile is ignored (it neither shows its
// weapon nor ends a later kick early). At 0.7 s the kick ends: the weights
// the rider was built with come back and the weapon goes flat in 0.2 s.
TEST_F(EnemyLookTest, AKickDrawsTheWeaponAndEndsFlatAfterPointSevenSeconds) {
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left kick" : "right kick");
    enemyView& v = rig();
    eng::GameObject* kicking = left ? v.leftWeaponParent : v.rightWeaponParent;
    eng::GameObject* resting = left ? v.rightWeaponParent : v.leftWeaponParent;
    eng::IKEffector& hand = left ? v.myIK->leftArm.effector : v.myIK->rightArm.effector;
    ASSERT_FLOAT_EQ(kicking->transform().localScale().y, 0.f);
    left ? v.MakeLeftHandKick() : v.MakeRightHandKick();
    EXPECT_TRUE(v.inHandShot);
    EXPECT_EQ(v.myAnim->getInteger("animIntUp"), left ? 2 : 1);
    EXPECT_FLOAT_EQ(hand.positionWeight, 0.f);
    EXPECT_FLOAT_EQ(hand.rotationWeight, 0.f);
    EXPECT_FLOAT_EQ(v.myIK->head.positionWeight, 0.f);
    frames(6, kDt);  // 0.1 s
    v.MakeLeftHandKick();
    v.MakeRightHandKick();
    EXPECT_EQ(v.myAnim->getInteger("animIntUp"), left ? 2 : 1) << "a kick during a kick is ignored";
    frames(33, kDt);  // 0.65 s
    EXPECT_TRUE(v.inHandShot);
    EXPECT_FLOAT_EQ(kicking->transform().localScale().y, 1.f);
    EXPECT_FLOAT_EQ(resting->transform().localScale().y, 0.f);
    frames(5, kDt);  // past 0.7 s
    EXPECT_FALSE(v.inHandShot);
    EXPECT_EQ(v.myAnim->getInteger("animIntUp"), 0);
    EXPECT_FLOAT_EQ(hand.positionWeight, 1.f);
    EXPECT_FLOAT_EQ(hand.rotationWeight, 1.f);
    EXPECT_FLOAT_EQ(v.myIK->head.positionWeight, 0.35f) << "the head weight the rider was built with";
    EXPECT_LT(kicking->transform().localScale().y, 1.f) << "the weapon goes flat from 0.7 s";
    // A new kick now must last its own 0.7 s: the ignored ones ended nothing.
    left ? v.MakeLeftHandKick() : v.MakeRightHandKick();
    frames(12, kDt);
    EXPECT_TRUE(v.inHandShot);
    EXPECT_EQ(v.myAnim->getInteger("animIntUp"), left ? 2 : 1);
    frames(36, kDt);
    EXPECT_FALSE(v.inHandShot);
    frames(14, kDt);
    EXPECT_FLOAT_EQ(kicking->transform().localScale().y, 0.f);
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
}

// The crash sends the front off spinning on its own body and leaves the
// rider limp; 2.5 s later both are back where they were, even when the rival
// has meanwhile passed the finish. On the hand-built rig and on the shipped
// rival template alike.
TEST_F(EnemyLookTest, AfterACrashTheFrontAndTheRiderAreBackInPlace) {
  struct Case {
    const char* rigName;
    bool shipped;
  };
  for (const Case& c : std::vector<Case>{{"hand-built", false}, {"shipped", true}}) {
    SCOPED_TRACE(c.rigName);
    enemyView* built = nullptr;
    if (c.shipped) {
      built = content::buildRivalRider(*engine).getComponent<enemyView>();
      ASSERT_NE(built, nullptr);
      built->InitRace(nullptr, gs.get(), nullptr, nullptr, 100.f);
      built->SetEnemySettings(record());
    } else {
      built = &rig();
    }
    enemyView& v = *built;
    EXPECT_FALSE(log.contains("off local z 0")) << "the detachable parts sit at local z 0";
    v.StartRace(0.f);
    v.finishDistance = 101.f;
    eng::GameObject* front = v.mainFront;
    eng::GameObject* rider = v.riderObj;
    eng::GameObject* frontHome = front->parent();
    eng::GameObject* riderHome = rider->parent();
    const eng::Vec3 frontAt = front->transform().localPosition();
    const eng::Vec3 riderAt = rider->transform().localPosition();
    const eng::Vec3 frontInRival = v.transform().inverseTransformPoint(front->transform().position());
    v.GetHit(1000.f, v.shift, v.distance);
    EXPECT_EQ(front->parent(), nullptr);
    EXPECT_EQ(rider->parent(), nullptr);
    auto* body = front->getComponent<eng::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(v.myIK->ragdoll);
    const eng::Vec3 flewFrom = front->transform().position();
    frames(60, kDt);
    EXPECT_GT(glm::length(front->transform().position() - flewFrom), 0.1f) << "the front flies on its own";
    EXPECT_EQ(v.myRunState, enemyView::RunState::finish) << "the rival rides on past the finish";
    frames(80, kDt);
    EXPECT_TRUE(v.Crashed()) << "still apart before 2.5 s";
    frames(12, kDt);
    EXPECT_FALSE(v.Crashed());
    EXPECT_EQ(front->parent(), frontHome);
    EXPECT_EQ(rider->parent(), riderHome);
    EXPECT_LT(glm::length(front->transform().localPosition() - frontAt), 1e-5f);
    EXPECT_LT(glm::length(rider->transform().localPosition() - riderAt), 1e-5f);
    EXPECT_EQ(front->transform().localRotation(), eng::identityQuat());
    EXPECT_EQ(rider->transform().localRotation(), eng::identityQuat());
    EXPECT_LT(glm::length(v.transform().inverseTransformPoint(front->transform().position()) - frontInRival), 1e-4f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(v.myIK->ragdoll);
    engine->destroy(v.gameObject());
    frames(1, kDt);
  }
}

// A rival gone while it lies in pieces takes its loose front and rider along.
TEST_F(EnemyLookTest, ARivalGoneBeforeItsRecoveryLeavesNoPiecesBehind) {
  enemyView& v = rig();
  v.StartRace(0.f);
  eng::Ref<eng::GameObject> front(v.mainFront), rider(v.riderObj);
  v.GetHit(1000.f, v.shift, v.distance);
  ASSERT_TRUE(v.Crashed());
  engine->destroy(v.gameObject());
  frames(2, kDt);
  EXPECT_FALSE(front);
  EXPECT_FALSE(rider);
  frames(180, kDt);  // the recovery's call finds no rival and does nothing
}

// The hands hold the rival's own weapon level, kept within the levels the
// settings have (below 0: bare fists); the same level again builds nothing.
TEST_F(EnemyLookTest, TheHandsHoldTheRivalsOwnWeaponLevel) {
  struct Case {
    int32_t recordLevel;
    int32_t built;
  };
  const std::vector<Case> cases = {{-3, -1}, {0, 0}, {2, 2}, {9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("record level " + std::to_string(c.recordLevel));
    std::vector<int32_t> builds;
    eng::GameObject& root = engine->createObject("rival");
    auto& v = root.addComponent<enemyView>();
    v.leftWeaponParent = &node("weaponLeft", root);
    v.rightWeaponParent = &node("weaponRight", root);
    node("templateBat", *v.leftWeaponParent);
    v.weaponBuilder = [&builds](eng::Engine& e, int32_t level) -> eng::GameObject& {
      builds.push_back(level);
      return e.createObject("bat" + std::to_string(level));
    };
    v.InitRace(nullptr, gs.get(), nullptr, nullptr, 100.f);
    enemyContainer r = record();
    r.weaponLevel = c.recordLevel;
    v.SetEnemySettings(r);
    v.SetEnemySettings(r);
    frames(1, kDt);
    EXPECT_EQ(builds, std::vector<int32_t>(2, c.built));
    for (eng::GameObject* grip : {v.leftWeaponParent, v.rightWeaponParent}) {
      ASSERT_EQ(grip->childCount(), 1u) << grip->name();
      EXPECT_EQ(grip->child(0).name(), "bat" + std::to_string(c.built));
      EXPECT_EQ(grip->child(0).transform().localScale(), eng::Vec3(1.f));
    }
    engine->destroy(root);
    frames(1, kDt);
  }
}

// A bare rival (no scene references at all) goes through a whole race with
// its look: nothing breaks, and each missing piece is named once at most.
TEST_F(EnemyLookTest, ABareRivalRacesAndNamesEachMissingPieceOnce) {
  auto& v = engine->createObject("bare").addComponent<enemyView>();
  v.InitRace(nullptr, gs.get(), nullptr, nullptr, 100.f);
  v.SetEnemySettings(record());
  for (int i = 0; i < 3; ++i) v.PreRaceTap(0.f);
  v.StartRace(0.f);
  v.ShiftLane(-5.f);
  v.GetHit(1.f, v.shift + 1.f, v.distance);
  v.MakeLeftHandKick();
  frames(60, kDt);
  v.GetHit(1000.f, v.shift, v.distance);
  frames(200, kDt);
  EXPECT_FALSE(v.Crashed());
  std::map<std::string, int> told;
  for (const eng::Log::Line& l : log.captured())
    if (l.level == eng::Log::Level::Warning && l.text.find("rival 'bare'") != std::string::npos) ++told[l.text];
  EXPECT_FALSE(told.empty()) << "the missing bounce body is named";
  for (const auto& [text, count] : told) EXPECT_EQ(count, 1) << text;
}

// A detachable part placed off local z 0 would come back elsewhere after a
// crash: the rig is named at the start.
TEST_F(EnemyLookTest, AFrontOffLocalZeroIsNamed) {
  eng::GameObject& root = engine->createObject("skewed");
  auto& v = root.addComponent<enemyView>();
  v.mainFront = &node("mainFront", root, {0.f, 1.f, 0.6f});
  v.InitRace(nullptr, gs.get(), nullptr, nullptr, 100.f);
  EXPECT_TRUE(log.contains("'mainFront' sits off local z 0", eng::Log::Level::Warning));
}

// The shipped rival has every piece its look moves, and its hands show the
// record's weapon level: a bat with a body for a level, nothing for fists.
TEST_F(EnemyLookTest, TheShippedRivalIsWiredForItsWholeLook) {
  for (int32_t level : {2, -1}) {
    SCOPED_TRACE("weapon level " + std::to_string(level));
    eng::GameObject& root = content::buildRivalRider(*engine);
    auto* v = root.getComponent<enemyView>();
    ASSERT_NE(v, nullptr);
    for (eng::GameObject* o : {v->meshParent, v->steerWheelParent, v->steerHandParent, v->bodyIk, v->headIK,
                               v->rightFootIKObj, v->rightFootRidePoint}) {
      ASSERT_NE(o, nullptr);
      EXPECT_TRUE(root.isAncestorOf(*o)) << o->name();
    }
    ASSERT_NE(v->wheelSmokeParticle, nullptr);
    EXPECT_FLOAT_EQ(v->wheelSmokeParticle->rateOverTime, 0.f);
    ASSERT_NE(v->mySettings, nullptr);
    EXPECT_GT(v->mySettings->lobbyTapIncreaseSpeed, 0.f);
    EXPECT_TRUE(static_cast<bool>(v->weaponBuilder));
    v->InitRace(nullptr, gs.get(), nullptr, nullptr, 100.f);
    enemyContainer r = record();
    r.weaponLevel = level;
    v->SetEnemySettings(r);
    frames(1, kDt);
    for (eng::GameObject* grip : {v->leftWeaponParent, v->rightWeaponParent}) {
      ASSERT_NE(grip, nullptr);
      ASSERT_EQ(grip->childCount(), 1u);
      EXPECT_EQ(grip->getComponentsInChildren<eng::MeshRenderer>().empty(), level < 0);
    }
    EXPECT_FALSE(log.contains("rival '")) << "nothing of the look is missing";
    engine->destroy(root);
    frames(1, kDt);
  }
}

#include <vector>

#include "EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"

using namespace eng;

class AnimationTest : public EngineTest {
 protected:
  std::shared_ptr<AnimationClip> clip(const std::string& name, float length, bool loop, float armY) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    Vec3 a(0.f), b(0.f, armY, 0.f);
    c->key("arm", 0.f, &a, nullptr, nullptr).key("arm", length, &b, nullptr, nullptr);
    return c;
  }
};

TEST_F(AnimationTest, IntegerParametersSelectStatesAndEventsFire) {
  GameObject& rider = engine->createObject("rider");
  GameObject& arm = engine->createObject("arm", &rider);
  auto& anim = rider.addComponent<Animator>();
  auto stand = clip("stand", 1.f, true, 0.f);
  auto ride = clip("ride", 1.f, true, 1.f);
  auto kick = clip("kick", 0.5f, false, 2.f);
  kick->events.push_back({0.25f, "Hit"});
  anim.addState("stand", stand);
  anim.addState("ride", ride);
  anim.addState("kick", kick, 1.f, "ride");
  anim.addTransition("stand", "ride", "animInt", 1);
  anim.addTransition("ride", "kick", "animIntUp", 1);
  int hits = 0;
  anim.bindEvent("Hit", [&] { ++hits; });

  frames(6, 0.1f);
  EXPECT_EQ(anim.currentState(), "stand");
  anim.setInteger("animInt", 1);
  frames(5, 0.1f);
  EXPECT_EQ(anim.currentState(), "ride");
  EXPECT_NEAR(arm.transform().localPosition().y, 0.5f, 0.051f);
  anim.setInteger("animIntUp", 1);
  frames(2, 0.1f);
  EXPECT_EQ(anim.currentState(), "kick");
  EXPECT_EQ(hits, 0);
  frames(2, 0.1f);
  EXPECT_EQ(hits, 1);  // at 0.25 s into the kick, once
  anim.setInteger("animIntUp", 0);
  frames(3, 0.1f);
  EXPECT_EQ(anim.currentState(), "ride");  // the kick ended and went on to riding
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(anim.getInteger("unknown"), 0);
  EXPECT_FALSE(anim.play("fly"));
}

TEST_F(AnimationTest, LoopingClipFiresItsEventEveryPass) {
  GameObject& o = engine->createObject("o");
  engine->createObject("arm", &o);
  auto& anim = o.addComponent<Animator>();
  auto c = clip("wheel", 0.5f, true, 1.f);
  c->events.push_back({0.1f, "Tick"});
  anim.addState("wheel", c);
  int ticks = 0;
  anim.bindEvent("Tick", [&] { ++ticks; });
  frames(20, 0.1f);  // 2 s: four passes
  EXPECT_EQ(ticks, 4);
}

TEST_F(AnimationTest, ClipPlayerPlaysOnceAndStops) {
  GameObject& o = engine->createObject("o");
  GameObject& arm = engine->createObject("arm", &o);
  auto& player = o.addComponent<ClipPlayer>();
  player.addClip(clip("pop", 0.4f, false, 4.f));
  EXPECT_FALSE(player.play("nope"));
  ASSERT_TRUE(player.play("pop"));
  frames(2, 0.1f);
  EXPECT_NEAR(arm.transform().localPosition().y, 2.f, 1e-4f);
  frames(5, 0.1f);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_NEAR(arm.transform().localPosition().y, 4.f, 1e-4f);
}

class IKTest : public EngineTest {
 protected:
  // A straight arm along +X: shoulder at the origin, elbow at 1, hand at 2.
  GameObject& shoulder = engine->createObject("shoulder");
  GameObject& elbow = engine->createObject("elbow", &shoulder);
  GameObject& hand = engine->createObject("hand", &elbow);
  void SetUp() override {
    elbow.transform().setLocalPosition({1.f, 0.f, 0.f});
    hand.transform().setLocalPosition({1.f, 0.f, 0.f});
  }
  void wireRightArm(BipedIK& ik) {
    ik.rightArm.upper = Ref<GameObject>(shoulder);
    ik.rightArm.middle = Ref<GameObject>(elbow);
    ik.rightArm.end = Ref<GameObject>(hand);
  }
};

TEST_F(IKTest, TwoBoneReachesTargetsBendingTowardsTheHint) {
  Vec3 target(1.f, 1.f, 0.f);
  BipedIK::solveTwoBone(shoulder, elbow, hand, target, Vec3(0.f, 0.f, 5.f), 1.f);
  EXPECT_NEAR(glm::length(hand.transform().position() - target), 0.f, 1e-3f);
  EXPECT_GT(elbow.transform().position().z, 0.1f);                                      // bent towards the hint
  EXPECT_NEAR(glm::length(elbow.transform().position()), 1.f, 1e-4f);                  // bones keep their length
  EXPECT_NEAR(glm::length(hand.transform().position() - elbow.transform().position()), 1.f, 1e-4f);

  // Out of reach: the arm points straight at it.
  BipedIK::solveTwoBone(shoulder, elbow, hand, Vec3(0.f, 10.f, 0.f), Vec3(0.f, 0.f, 5.f), 1.f);
  EXPECT_NEAR(hand.transform().position().y, 2.f, 1e-2f);
}

TEST_F(IKTest, WeightsBlendAndRagdollStopsSolving) {
  auto& ik = shoulder.addComponent<BipedIK>();
  wireRightArm(ik);
  ik.rightArm.effector.position = {1.f, 1.f, 0.f};
  ik.rightArm.effector.positionWeight = 0.f;
  frames(1);
  EXPECT_NEAR(glm::length(hand.transform().position() - Vec3(2, 0, 0)), 0.f, 1e-5f);
  ik.ragdoll = true;
  ik.rightArm.effector.positionWeight = 1.f;
  frames(1);
  EXPECT_NEAR(glm::length(hand.transform().position() - Vec3(2, 0, 0)), 0.f, 1e-5f);
  ik.ragdoll = false;
  ik.rightArm.effector.rotationWeight = 1.f;
  ik.rightArm.effector.rotation = angleAxis(30.f, axis::forward);
  frames(1);
  EXPECT_NEAR(glm::length(hand.transform().position() - Vec3(1, 1, 0)), 0.f, 1e-3f);
  EXPECT_NEAR(angleBetween(hand.transform().rotation(), ik.rightArm.effector.rotation), 0.f, 0.1f);
}

TEST_F(IKTest, ShouldersCarryTheirHandsAndTheHeadTurnsTheSpine) {
  GameObject& rig = engine->createObject("rig");
  GameObject& spine = engine->createObject("spine", &rig);
  GameObject& head = engine->createObject("head", &spine);
  head.transform().setLocalPosition({0.f, 1.f, 0.f});
  shoulder.setParent(&rig, false);
  auto& ik = rig.addComponent<BipedIK>();
  wireRightArm(ik);
  ik.rightArm.effector.position = {1.5f, 0.f, 0.f};
  ik.rightArm.effector.positionWeight = 1.f;
  ik.rightArm.effector.maintainRelativePositionWeight = 1.f;
  ik.rightShoulder.position = {0.f, 0.5f, 0.f};
  ik.rightShoulder.positionWeight = 1.f;
  ik.headBone = Ref<GameObject>(head);
  ik.spineBone = Ref<GameObject>(spine);
  ik.head.position = {0.f, 0.f, 5.f};
  ik.head.positionWeight = 1.f;
  ik.solve();
  EXPECT_NEAR(glm::length(shoulder.transform().position() - Vec3(0.f, 0.5f, 0.f)), 0.f, 1e-4f);
  // The hand target moved up with the shoulder.
  EXPECT_NEAR(glm::length(hand.transform().position() - Vec3(1.5f, 0.5f, 0.f)), 0.f, 1e-3f);
  // The spine now points the head at its target.
  Vec3 toHead = glm::normalize(head.transform().position() - spine.transform().position());
  EXPECT_NEAR(glm::dot(toHead, axis::forward), 1.f, 1e-4f);
}

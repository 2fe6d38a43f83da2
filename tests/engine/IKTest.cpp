/*
 * Checks the limb solver first on a bare three-joint arm, then on a seated rider whose animator
 * and solver share one object. In a rider's frame the clip poses the bones, then the solver blends
 * them towards its effectors by weight, or lets them hang when the ragdoll flag is set. Several
 * tests run a second rider with the same clip beside the first and compare bone by bone. They
 * guard against drift from frame to frame, stale targets and poses that do not return exactly to
 * the animation.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedIK.h"

using namespace eng;

// The base fixture has built the engine before these members are initialised, and they are
// declared parent first because each createObject call takes the one before it. Both bones are 1
// long, so the arm reaches 2 at most.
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
  // The target is sqrt(2) away, within the reach of 2. With bones of length 1 the elbow sits
  // sqrt(1 - 0.5), about 0.71, off the line from shoulder to target, and the hint at +Z picks the
  // side.
  Vec3 target(1.f, 1.f, 0.f);
  BipedIK::solveTwoBone(shoulder, elbow, hand, target, Vec3(0.f, 0.f, 5.f), 1.f);
  EXPECT_NEAR(glm::length(hand.transform().position() - target), 0.f, 1e-3f);
  EXPECT_GT(elbow.transform().position().z, 0.1f);                                      // bent towards the hint
  EXPECT_NEAR(glm::length(elbow.transform().position()), 1.f, 1e-4f);                  // bones keep their length
  EXPECT_NEAR(glm::length(hand.transform().position() - elbow.transform().position()), 1.f, 1e-4f);

  // Out of reach: the arm points straight at it.
  BipedIK::solveTwoBone(shoulder, elbow, hand, Vec3(0.f, 10.f, 0.f), Vec3(0.f, 0.f, 5.f), 1.f);
  // The target is 10 away but the arm is only 2 long, so the hand stops at y = 2. The solve starts
  // from the bent pose left by the first one, so it also has to straighten the elbow.
  EXPECT_NEAR(hand.transform().position().y, 2.f, 1e-2f);
}

TEST_F(IKTest, WeightsBlendAndRagdollStopsSolving) {
  auto& ik = shoulder.addComponent<BipedIK>();
  wireRightArm(ik);
  ik.rightArm.effector.position = {1.f, 1.f, 0.f};
  // At weight 0 the effector's position must have no pull at all: the hand stays at rest, at x =
  // 2.
  ik.rightArm.effector.positionWeight = 0.f;
  frames(1);
  EXPECT_NEAR(glm::length(hand.transform().position() - Vec3(2, 0, 0)), 0.f, 1e-5f);
  // The effector now has full weight, yet the hand must not go to it while the flag is set. Only
  // one frame is run, too short for the arm to leave its rest pose measurably.
  ik.ragdoll = true;
  ik.rightArm.effector.positionWeight = 1.f;
  frames(1);
  EXPECT_NEAR(glm::length(hand.transform().position() - Vec3(2, 0, 0)), 0.f, 1e-5f);
  ik.ragdoll = false;
  // The position weight is still 1 from above, so this frame checks both at once: the hand reaches
  // the target and takes the effector's world rotation, to a tenth of a degree.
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
  // Here the arm hangs from the rig and not from the spine, so turning the spine for the head
  // cannot move the hand that is measured below.
  shoulder.setParent(&rig, false);
  auto& ik = rig.addComponent<BipedIK>();
  wireRightArm(ik);
  ik.rightArm.effector.position = {1.5f, 0.f, 0.f};
  ik.rightArm.effector.positionWeight = 1.f;
  // At full weight the hand's target moves by as much as the shoulder does: (1.5, 0, 0) plus (0,
  // 0.5, 0) gives (1.5, 0.5, 0). Without it the hand would stay at y = 0, which is also within
  // reach.
  ik.rightArm.effector.maintainRelativePositionWeight = 1.f;
  ik.rightShoulder.position = {0.f, 0.5f, 0.f};
  ik.rightShoulder.positionWeight = 1.f;
  ik.headBone = Ref<GameObject>(head);
  ik.spineBone = Ref<GameObject>(spine);
  // The head starts straight above the spine and the target lies straight ahead of it, so the
  // spine has to turn by 90 degrees.
  ik.head.position = {0.f, 0.f, 5.f};
  ik.head.positionWeight = 1.f;
  // Called directly, with no frame run, so the result is that of a single solve on the pose set up
  // above.
  ik.solve();
  EXPECT_NEAR(glm::length(shoulder.transform().position() - Vec3(0.f, 0.5f, 0.f)), 0.f, 1e-4f);
  // The hand target moved up with the shoulder.
  EXPECT_NEAR(glm::length(hand.transform().position() - Vec3(1.5f, 0.5f, 0.f)), 0.f, 1e-3f);
  // The spine now points the head at its target.
  Vec3 toHead = glm::normalize(head.transform().position() - spine.transform().position());
  EXPECT_NEAR(glm::dot(toHead, axis::forward), 1.f, 1e-4f);
}

namespace {

// A seated rider on a bike: the solver and the animator on the rider object,
// the bones below it from the pelvis ("body") on. The right arm is held straight out sideways and
// the right thigh points forward with the shin hanging down.
struct Rider {
  // The references are initialised in the order declared here, which must keep parents ahead of
  // their children, as the constructor passes each parent on. The struct destroys nothing itself;
  // tests that build several riders in turn destroy the bike between them.
  GameObject& bike;
  GameObject& root;
  GameObject& body;
  GameObject& spine;
  GameObject& head;
  GameObject& shoulder;
  GameObject& elbow;
  GameObject& hand;
  GameObject& hip;
  GameObject& knee;
  GameObject& foot;
  // Stays null for a rider made without a solver, as the animated twins are; anim likewise stays
  // null without a clip.
  BipedIK* ik = nullptr;
  Animator* anim = nullptr;

  Rider(Engine& e, bool withIK, const std::shared_ptr<AnimationClip>& clip, bool solverFirst = false)
      : bike(e.createObject("bike")),
        root(e.createObject("rider", &bike)),
        body(e.createObject("body", &root)),
        spine(e.createObject("spine", &body)),
        head(e.createObject("head", &spine)),
        shoulder(e.createObject("shoulder", &spine)),
        elbow(e.createObject("elbow", &shoulder)),
        hand(e.createObject("hand", &elbow)),
        hip(e.createObject("hip", &body)),
        knee(e.createObject("knee", &hip)),
        foot(e.createObject("foot", &knee)) {
    // With the bike at the origin these offsets add up to world positions that the tests below
    // use: pelvis (0, 1, 0), shoulder (0.2, 1.6, 0), hand (0.8, 1.6, 0), hip (0.1, 1, 0) and foot
    // (0.1, 0.6, 0.4). The arm reaches 0.6 and the leg 0.8.
    root.transform().setLocalPosition({0.f, 0.5f, 0.f});
    body.transform().setLocalPosition({0.f, 0.5f, 0.f});
    spine.transform().setLocalPosition({0.f, 0.3f, 0.f});
    head.transform().setLocalPosition({0.f, 0.4f, 0.f});
    shoulder.transform().setLocalPosition({0.2f, 0.3f, 0.f});
    elbow.transform().setLocalPosition({0.3f, 0.f, 0.f});
    hand.transform().setLocalPosition({0.3f, 0.f, 0.f});
    hip.transform().setLocalPosition({0.1f, 0.f, 0.f});
    knee.transform().setLocalPosition({0.f, 0.f, 0.4f});
    foot.transform().setLocalPosition({0.f, -0.4f, 0.f});
    // The solver is added either before or after the animator, so that a test can show that the
    // order of creation does not decide which of them has the last word.
    if (withIK && solverFirst) ik = &root.addComponent<BipedIK>();
    if (clip) {
      anim = &root.addComponent<Animator>();
      anim->addState("ride", clip);
    }
    if (withIK && !solverFirst) ik = &root.addComponent<BipedIK>();
    if (ik) wire();
  }
  // Wires the right limbs, head and spine only. The pelvis is left out, so a test that uses the
  // body effector has to set bodyBone itself.
  void wire() {
    ik->rightArm.upper = Ref<GameObject>(shoulder);
    ik->rightArm.middle = Ref<GameObject>(elbow);
    ik->rightArm.end = Ref<GameObject>(hand);
    ik->rightLeg.upper = Ref<GameObject>(hip);
    ik->rightLeg.middle = Ref<GameObject>(knee);
    ik->rightLeg.end = Ref<GameObject>(foot);
    ik->headBone = Ref<GameObject>(head);
    ik->spineBone = Ref<GameObject>(spine);
  }
  // The order is fixed so that two riders can be compared index by index. The bike and the rider's
  // root are not included.
  std::vector<GameObject*> bones() { return {&body, &spine, &head, &shoulder, &elbow, &hand, &hip, &knee, &foot}; }
};

// A riding loop that turns the arm, and the spine when asked, but moves no
// bone's position.
std::shared_ptr<AnimationClip> rotationsOnly(bool spineToo) {
  // The three pointers of key() are separate channels, and a null leaves that channel unkeyed:
  // here only Euler angles are given. The paths start below the object that carries the animator.
  // Since no position is keyed, the clip does not write back a bone the solver has moved, which is
  // what the drift tests rely on.
  auto c = std::make_shared<AnimationClip>();
  c->name = "lean";
  c->length = 1.f;
  Vec3 s0(5.f, 0.f, 0.f), s1(15.f, 0.f, 10.f), a0(0.f, 0.f, -10.f), a1(0.f, 20.f, -40.f), e0(0.f), e1(0.f, 30.f, 0.f);
  if (spineToo) c->key("body/spine", 0.f, nullptr, &s0, nullptr).key("body/spine", 1.f, nullptr, &s1, nullptr);
  c->key("body/spine/shoulder", 0.f, nullptr, &a0, nullptr).key("body/spine/shoulder", 1.f, nullptr, &a1, nullptr);
  c->key("body/spine/shoulder/elbow", 0.f, nullptr, &e0, nullptr)
      .key("body/spine/shoulder/elbow", 1.f, nullptr, &e1, nullptr);
  return c;
}

// Keys the shoulder where it already is: positions only, no rotation.
std::shared_ptr<AnimationClip> positionsOnly() {
  auto c = std::make_shared<AnimationClip>();
  c->name = "hold";
  Vec3 p(0.2f, 0.3f, 0.f);
  c->key("body/spine/shoulder", 0.f, &p, nullptr, nullptr).key("body/spine/shoulder", 1.f, &p, nullptr, nullptr);
  return c;
}

}  // namespace

class RiderIKTest : public EngineTest {};

// A partial weight must blend from the pose of the current frame, not from the last solved one.
// The shoulder rests at y = 1.6 with its target at 1.8, so half weight gives 1.7 on every frame.
// Starting again from the last result would give 1.75 on the second frame and creep on to 1.8.
TEST_F(RiderIKTest, EffectorWeightsHoldFromThisFramesAnimatedPose) {
  struct Case {
    const char* what;
    std::shared_ptr<AnimationClip> clip;
    std::function<void(Rider&)> aim;
    std::function<float(Rider&)> measure;
    float expected;  // NaN: whatever the first frame shows
  };
  // For the two reaches no simple figure is given, so these cases only ask that later frames
  // repeat the first. NaN serves as the mark because it cannot be mistaken for a real measurement.
  const float asFirst = std::nanf("");
  // What is measured must not move with the clip itself. The first case therefore leaves the spine
  // unkeyed, as it carries the shoulder; the foot case may turn the spine, because the leg hangs
  // from the pelvis.
  const Case cases[] = {
      {"shoulder at half weight, clip keys rotations only", rotationsOnly(false),
       [](Rider& r) {
         r.ik->rightShoulder.position = Vec3(0.2f, 1.6f, 0.f) + Vec3(0.f, 0.2f, 0.f);
         r.ik->rightShoulder.positionWeight = 0.5f;
       },
       [](Rider& r) { return r.shoulder.transform().position().y - 1.6f; }, 0.1f},
      {"hand rotation at half weight, clip keys positions only", positionsOnly(),
       [](Rider& r) {
         r.ik->rightArm.effector.rotation = angleAxis(90.f, axis::forward);
         r.ik->rightArm.effector.rotationWeight = 0.5f;
       },
       [](Rider& r) { return angleBetween(r.hand.transform().rotation(), identityQuat()); }, 45.f},
      {"hand reach at half weight, no clip at all", nullptr,
       [](Rider& r) {
         r.ik->rightArm.effector.position = {0.4f, 2.1f, 0.f};
         r.ik->rightArm.effector.positionWeight = 0.5f;
       },
       [](Rider& r) { return r.hand.transform().position().y; }, asFirst},
      {"foot reach at half weight, clip keys rotations only", rotationsOnly(true),
       [](Rider& r) {
         r.ik->rightLeg.effector.position = {0.1f, 0.9f, 0.3f};
         r.ik->rightLeg.effector.positionWeight = 0.5f;
       },
       [](Rider& r) { return r.foot.transform().position().z; }, asFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rider r(*engine, true, c.clip);
    c.aim(r);
    frames(1);
    float first = c.measure(r);
    if (!std::isnan(c.expected)) {
      EXPECT_NEAR(first, c.expected, 1e-3f);
    }
    // Ten frames make a small creep add up: at half weight, a hand turning towards 90 degrees
    // would go from 45 to 67.5 on the second frame if the solver built on its own result.
    for (int i = 2; i <= 10; ++i) {
      frames(1);
      EXPECT_NEAR(c.measure(r), first, 1e-4f) << "frame " << i;
    }
    engine->destroy(r.bike);
  }
}

TEST_F(RiderIKTest, HandingWeightsOverAndBackEndsOnTheAnimatedPoseExactly) {
  Rider rider(*engine, true, rotationsOnly(true));
  // Both riders stand at the same place and see the same frames, so their clips stay in step and
  // world positions can be compared directly. The twin's ik is null.
  Rider twin(*engine, false, rotationsOnly(true));  // the same clip, nothing solved
  BipedIK& ik = *rider.ik;
  ik.rightShoulder.position = {0.2f, 1.75f, 0.1f};
  ik.rightArm.effector.position = {0.35f, 1.9f, 0.3f};
  ik.rightArm.effector.rotation = angleAxis(40.f, axis::up);
  ik.rightArm.bendGoal = {0.5f, 1.2f, -0.5f};
  ik.rightLeg.effector.position = {0.1f, 0.75f, 0.35f};
  ik.head.position = {0.f, 2.f, 2.f};
  auto setWeights = [&](float w) {
    ik.rightShoulder.positionWeight = w;
    ik.rightArm.effector.positionWeight = w;
    ik.rightArm.effector.rotationWeight = w;
    ik.rightArm.effector.maintainRelativePositionWeight = w;
    ik.rightArm.bendGoalWeight = w;
    ik.rightLeg.effector.positionWeight = w;
    ik.head.positionWeight = w;
  };
  const int steps = 12;
  // Both ends are included: i / steps is exactly 0 at the start and exactly 1 at the end, and the
  // way back finishes on a frame solved at weight 0.
  for (int i = 0; i <= steps; ++i) {
    setWeights(static_cast<float>(i) / steps);
    frames(1);
  }
  // Fully handed over: the solver really moved the rig.
  EXPECT_GT(glm::length(rider.shoulder.transform().position() - twin.shoulder.transform().position()), 0.05f);
  EXPECT_GT(glm::length(rider.hand.transform().position() - twin.hand.transform().position()), 0.1f);
  for (int i = steps; i >= 0; --i) {
    setWeights(static_cast<float>(i) / steps);
    frames(1);
  }
  auto riderBones = rider.bones(), twinBones = twin.bones();
  for (size_t i = 0; i < riderBones.size(); ++i) {
    SCOPED_TRACE(riderBones[i]->name());
    const Transform& a = riderBones[i]->transform();
    const Transform& b = twinBones[i]->transform();
    // Compared with == and no tolerance: at weight 0 the solver must leave the animated values
    // untouched, without even the rounding of a blend. Local values are used so that a difference
    // shows at the bone that caused it.
    EXPECT_TRUE(a.localPosition() == b.localPosition());
    EXPECT_TRUE(a.localRotation() == b.localRotation());
  }
}

namespace {
struct Mover : Component {
  // In units per frame, as update() applies it without the time delta.
  Vec3 velocity{0.f};
  Vec3 spin{0.f};  // Euler degrees per frame
  void update() override {
    transform().translate(velocity);
    transform().rotate(spin);
  }
};

// Rejects NaN as well as infinity in any component.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Counts matching lines instead of only finding one, so a test can require that a lasting
// condition is reported once and not on each frame.
int warningsAbout(const Log& log, const std::string& text) {
  int n = 0;
  for (const auto& line : log.captured())
    if (line.level == Log::Level::Warning && line.text.find(text) != std::string::npos) ++n;
  return n;
}
}  // namespace

TEST_F(RiderIKTest, BoundTargetsAreReadAfterAnimationWhateverTheCreationOrder) {
  struct Case {
    const char* what;
    bool solverFirst, moverFirst;
  };
  const Case cases[] = {
      {"solver made before the animator, target mover made first", true, true},
      {"solver made before the animator, target mover made last", true, false},
      {"animator made before the solver, target mover made first", false, true},
      {"animator made before the solver, target mover made last", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A pointer, because the case decides whether the grip is created before or after the rider.
    GameObject* grip = nullptr;
    if (c.moverFirst) grip = &engine->createObject("grip");
    Rider r(*engine, true, rotationsOnly(true), c.solverFirst);
    if (!c.moverFirst) grip = &engine->createObject("grip");
    grip->transform().setPosition({0.5f, 1.7f, 0.2f});
    auto& mover = grip->addComponent<Mover>();
    // The grip moves about 0.011 units and turns 3 degrees a frame. A solver that read it before
    // it moved would trail by that much, well over the tolerances of 0.001 and 0.1 degrees. Ten
    // frames add up to some 0.11 units, which keeps the grip within the arm's reach.
    mover.velocity = {0.f, -0.005f, 0.01f};
    mover.spin = {0.f, 3.f, 0.f};
    r.ik->rightArm.effector.target = Ref<GameObject>(*grip);
    r.ik->rightArm.effector.positionWeight = 1.f;
    r.ik->rightArm.effector.rotationWeight = 1.f;
    for (int i = 1; i <= 10; ++i) {
      frames(1);
      EXPECT_NEAR(glm::length(r.hand.transform().position() - grip->transform().position()), 0.f, 1e-3f)
          << "frame " << i;
      EXPECT_NEAR(angleBetween(r.hand.transform().rotation(), grip->transform().rotation()), 0.f, 0.1f)
          << "frame " << i;
    }
    engine->destroy(r.bike);
    engine->destroy(*grip);
    frames(1);
  }
}

TEST_F(RiderIKTest, ADestroyedTargetLeavesTheEffectorWhereItLastRead) {
  Rider r(*engine, true, nullptr);
  GameObject& grip = engine->createObject("grip");
  grip.transform().setPosition({0.5f, 1.7f, 0.2f});
  r.ik->rightArm.effector.target = Ref<GameObject>(grip);
  r.ik->rightArm.effector.positionWeight = 1.f;
  // The target has to be read at least once before it goes, so that there is a last place to hold.
  frames(2);
  engine->destroy(grip);
  frames(5);
  // Had the effector lost its pull with its target, the hand would be back at rest at (0.8, 1.6,
  // 0). Five frames without the target must still log only one warning.
  EXPECT_NEAR(glm::length(r.hand.transform().position() - Vec3(0.5f, 1.7f, 0.2f)), 0.f, 1e-3f);
  EXPECT_EQ(warningsAbout(log, "the right hand effector was destroyed"), 1);
}

TEST_F(RiderIKTest, TheBodyEffectorPlacesThePelvisAndCarriesHandsThatAskForIt) {
  for (float w : {1.f, 0.5f}) {
    SCOPED_TRACE(w);
    Rider r(*engine, true, nullptr);
    BipedIK& ik = *r.ik;
    ik.bodyBone = Ref<GameObject>(r.body);
    // Taken before the first frame, while the rig is in its rest pose. All expected positions
    // below are counted from here.
    const Vec3 pelvis = r.body.transform().position(), offset(0.f, -0.1f, 0.05f);
    const Vec3 foot = r.foot.transform().position(), grip(0.6f, 1.4f, 0.2f);
    ik.body.position = pelvis + offset;
    ik.body.positionWeight = w;
    // This effector has no relative weight, so the foot stays where it was while the pelvis moves
    // and the knee has to make up the difference.
    ik.rightLeg.effector.position = foot;  // planted
    ik.rightLeg.effector.positionWeight = 1.f;
    ik.rightArm.effector.position = grip;  // travels with the body
    ik.rightArm.effector.positionWeight = 1.f;
    ik.rightArm.effector.maintainRelativePositionWeight = 1.f;
    frames(3);
    // At half weight the pelvis moves (0, -0.05, 0.025), and the hand must follow by that actual
    // movement, not by the whole offset. Three frames also show that the half step is not added
    // again each time.
    EXPECT_NEAR(glm::length(r.body.transform().position() - (pelvis + offset * w)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(r.foot.transform().position() - foot), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(r.hand.transform().position() - (grip + offset * w)), 0.f, 1e-3f);
    engine->destroy(r.bike);
  }
}

TEST_F(RiderIKTest, RagdollHangsTheRiderUnderWorldGravityRelativeToTheBike) {
  struct Case {
    const char* what;
    Vec3 bikeEuler;
  };
  const Case cases[] = {
      {"bike upright", Vec3(0.f)},
      {"bike on its back: the limbs still fall world down", Vec3(90.f, 0.f, 0.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rider r(*engine, true, rotationsOnly(true));
    Rider mate(*engine, true, rotationsOnly(true));  // goes limp alongside, on a bike that stays put
    r.bike.transform().setLocalEulerAngles(c.bikeEuler);
    mate.bike.transform().setLocalEulerAngles(c.bikeEuler);
    frames(2);
    // References to the live transforms, so they show the new pose after each frame, while the
    // values copied below keep the pose from just before the rider goes limp.
    const Transform &sp = r.spine.transform(), &sh = r.shoulder.transform(), &el = r.elbow.transform(),
                    &ha = r.hand.transform(), &he = r.head.transform();
    const float startHeight = ha.position().y - sh.position().y;
    const Vec3 armStart = glm::normalize(el.position() - sh.position());
    const Quat spineStart = sp.rotation();
    const Vec3 neckStart = glm::normalize(he.position() - sp.position());
    r.ik->ragdoll = mate.ik->ragdoll = true;
    float lowest = startHeight;
    for (int i = 0; i < 120; ++i) {
      frames(1);
      // Checked before the angles and lengths, as a NaN would make those failures hard to read. A
      // failure here ends the whole test.
      for (GameObject* b : r.bones()) ASSERT_TRUE(finite(b->transform().position())) << b->name() << " frame " << i;
      // The lowest point is kept because a limp arm swings, and may be on its way up again when
      // the last frame ends.
      lowest = std::min(lowest, ha.position().y - sh.position().y);
      EXPECT_NEAR(glm::length(ha.position() - el.position()), 0.3f, 1e-4f);  // bones keep their lengths
      // The upper arm stays within the joint limit of where the spine carries it.
      Vec3 carried = sp.rotation() * glm::inverse(spineStart) * armStart;
      // Turning armStart by the spine's rotation since the start gives where a stiff arm would
      // point, so only the arm's own swing is held to the limit. The half degree allows for
      // rounding.
      float cosSwing = glm::dot(glm::normalize(el.position() - sh.position()), carried);
      EXPECT_LE(glm::degrees(std::acos(std::clamp(cosSwing, -1.f, 1.f))), r.ik->ragdollSettings.jointLimit + 0.5f)
          << "frame " << i;
    }
    EXPECT_LT(lowest, startHeight - 0.2f);  // the hand fell, world down
    // The clamp matters in both places: rounding can bring the dot product of two unit vectors
    // just above 1, where acos returns NaN and the comparison fails.
    float cosLoll = glm::dot(glm::normalize(he.position() - sp.position()), neckStart);
    EXPECT_GT(glm::degrees(std::acos(std::clamp(cosLoll, -1.f, 1.f))), 20.f);  // the head rolled off its line
    // The limp rider travels with the bike instead of being left behind.
    r.bike.transform().translate({5.f, 0.f, 3.f});
    frames(1);
    for (size_t i = 0; i < r.bones().size(); ++i) {
      Vec3 onBike = r.bones()[i]->transform().position() - r.bike.transform().position();
      // Both riders went limp from the same pose and differ only in the jump of the bike. Equal
      // offsets from their own bikes therefore mean the jump added no swing. Subtracting positions
      // is enough, since the two bikes are turned alike.
      Vec3 mateOnBike = mate.bones()[i]->transform().position() - mate.bike.transform().position();
      EXPECT_NEAR(glm::length(onBike - mateOnBike), 0.f, 1e-4f) << r.bones()[i]->name();
    }
    engine->destroy(r.bike);
    engine->destroy(mate.bike);
    frames(1);
  }
}

TEST_F(RiderIKTest, SwitchingTheRagdollOffReturnsToTheAnimatedPose) {
  struct Case {
    const char* what;
    float blendBackTime;
    bool differsOnTheFirstFrame;
  };
  // At 60 frames a second a blend of 0.25 s takes 15 frames. The first frame after the switch and
  // the 18 that follow make 19, so the blend is over when the bones are compared.
  const Case cases[] = {{"at once", 0.f, false}, {"blended over a quarter second", 0.25f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rider r(*engine, true, rotationsOnly(true));
    Rider twin(*engine, false, rotationsOnly(true));
    r.ik->ragdollSettings.blendBackTime = c.blendBackTime;
    r.ik->ragdoll = true;
    frames(60);
    // Makes sure the limp second really moved the hand; otherwise the exact match below would
    // prove nothing.
    EXPECT_GT(glm::length(r.hand.transform().position() - twin.hand.transform().position()), 0.1f);
    r.ik->ragdoll = false;
    frames(1);
    float gap = glm::length(r.hand.transform().position() - twin.hand.transform().position());
    if (c.differsOnTheFirstFrame) {
      EXPECT_GT(gap, 0.05f);
      frames(18);  // past the blend
    } else {
      // Exactly zero, which also requires that the clip kept running while the rider hung: after
      // 60 limp frames it must be at the same moment as the twin's.
      EXPECT_EQ(gap, 0.f);
    }
    auto bones = r.bones(), twinBones = twin.bones();
    for (size_t i = 0; i < bones.size(); ++i) {
      SCOPED_TRACE(bones[i]->name());
      EXPECT_TRUE(bones[i]->transform().localPosition() == twinBones[i]->transform().localPosition());
      EXPECT_TRUE(bones[i]->transform().localRotation() == twinBones[i]->transform().localRotation());
    }
    engine->destroy(r.bike);
    engine->destroy(twin.bike);
    frames(1);
  }
}

TEST_F(RiderIKTest, RagdollSettingsThatAreNotNumbersHangTheRiderByTheDefaults) {
  Rider r(*engine, true, nullptr);
  // Either value, if used as it is, would spread NaN or infinity into the bone positions. Two bad
  // settings over 30 frames must still give a single warning.
  r.ik->ragdollSettings.damping = std::nanf("");
  r.ik->ragdollSettings.gravity.y = INFINITY;
  const float handHeight = r.hand.transform().position().y;
  r.ik->ragdoll = true;
  frames(30);
  for (GameObject* b : r.bones()) EXPECT_TRUE(finite(b->transform().position())) << b->name();
  // Finite positions alone would also pass if the ragdoll did nothing, so the hand must really
  // have dropped within the half second.
  EXPECT_LT(r.hand.transform().position().y, handHeight - 0.1f);
  EXPECT_EQ(warningsAbout(log, "ragdoll settings"), 1);
}

/*
 * Drives tweens, sequences, shakes and delayed calls through engine frames and compares the result
 * with values worked out by hand. The manager makes a tween, chained setters configure it, and it
 * moves only as frames pass; a sequence takes tweens over and plays them on its own timeline.
 * Frame lengths matter: 0.1 s steps go with tolerant checks, while callback times compared for
 * equality need 1/16 s steps, which are exact in binary.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

using namespace eng;

// The reference members are bound while the fixture is constructed, so EngineTest must have made
// the engine by the end of its own constructor. run() rounds to whole 0.1 s frames: run(0.25f)
// would play three, 0.3 s, so finer times need frames(). A test that destroys obj must not call
// x() afterwards.
class TweenTest : public EngineTest {
 protected:
  GameObject& obj = engine->createObject("obj");
  TweenManager& tw = engine->tweens();
  // 0.1 s frames keep the arithmetic readable.
  void run(float seconds) { frames(static_cast<int>(seconds * 10.f + 0.5f), 0.1f); }
  float x() const { return obj.transform().localPosition().x; }
};

TEST_F(TweenTest, EasesStartAtZeroEndAtOne) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutExpo, Ease::OutBack, Ease::InOutBack, Ease::InOutElastic,
                 Ease::OutBounce, Ease::InOutSine}) {
    EXPECT_NEAR(evaluateEase(e, 0.f), 0.f, 1e-4f) << static_cast<int>(e);
    EXPECT_NEAR(evaluateEase(e, 1.f), 1.f, 1e-4f) << static_cast<int>(e);
  }
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, which is why a default move of 10 stands at 7.5
  // halfway in the next test.
  EXPECT_FLOAT_EQ(evaluateEase(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.f);  // overshoots, then settles
  EXPECT_NEAR(evaluateEase(Ease::InOutExpo, 0.5f), 0.5f, 1e-4f);
}

TEST_F(TweenTest, MoveUsesOutQuadByDefaultAndCompletesOnce) {
  int done = 0;
  tw.localMove(obj, {10.f, 0.f, 0.f}, 1.f).onComplete([&] { ++done; });
  run(0.5f);
  EXPECT_NEAR(x(), 7.5f, 1e-3f);
  run(0.5f);
  EXPECT_FLOAT_EQ(x(), 10.f);
  run(1.f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenBeginsAfterItsDelay) {
  tw.localMove(obj, {10.f, 0.f, 0.f}, 1.f).setEase(Ease::Linear).setDelay(0.5f);
  obj.transform().setLocalPosition({4.f, 0.f, 0.f});  // moved before the tween starts
  run(0.5f);
  EXPECT_FLOAT_EQ(x(), 4.f);
  // Halfway from 4 to 10 is 7; a start read when the tween was made would be 0 and give 5 here.
  run(0.5f);
  EXPECT_NEAR(x(), 7.f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    // At 1.2 s the second loop is 0.2 in: Restart begins again from 0, Yoyo runs back from 1 to
    // 0.8, Incremental adds to the first loop's 1. The third yoyo loop runs forwards, so it ends
    // at 1.
    float at12, end;
  };
  // Three linear loops of 0 -> 1 over 1 s, sampled at 1.2 s and at the end.
  for (Case c : {Case{LoopType::Restart, 0.2f, 1.f}, Case{LoopType::Yoyo, 0.8f, 1.f},
                 Case{LoopType::Incremental, 1.2f, 3.f}}) {
    obj.transform().setLocalPosition(Vec3(0.f));
    int done = 0;
    tw.localMove(obj, {1.f, 0.f, 0.f}, 1.f).setEase(Ease::Linear).setLoops(3, c.type).onComplete([&] { ++done; });
    run(1.2f);
    EXPECT_NEAR(x(), c.at12, 1e-4f) << static_cast<int>(c.type);
    run(2.f);
    EXPECT_NEAR(x(), c.end, 1e-4f) << static_cast<int>(c.type);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, ALoopedFadeTurnsAtHalfTimeAndEndsWhereItBegan) {
  auto& img = engine->createObject("black").addComponent<Image>(Color(0.f, 0.f, 0.f, 0.f));
  int done = 0;
  // Each loop lasts 0.5 s, so 0.3 s gives 0.3 / 0.5 = 0.6, and 0.8 s, which is 0.3 s into the
  // return, gives 1 - 0.6 = 0.4.
  tw.fade(img, 1.f, 0.5f).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo).onComplete([&] { ++done; });
  run(0.3f);
  EXPECT_NEAR(img.color().a, 0.6f, 1e-4f);
  run(0.2f);
  EXPECT_NEAR(img.color().a, 1.f, 1e-4f);  // darkest at half time
  run(0.3f);
  EXPECT_NEAR(img.color().a, 0.4f, 1e-4f);  // on the way back
  run(0.2f);
  EXPECT_NEAR(img.color().a, 0.f, 1e-4f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, EndlessLoopRunsUntilKilled) {
  // A count of -1 does not run out: 10.3 s is ten whole loops and 0.3 of the eleventh.
  TweenHandle h = tw.localMove(obj, {1.f, 0.f, 0.f}, 1.f).setEase(Ease::Linear).setLoops(-1);
  run(10.3f);
  EXPECT_NEAR(x(), 0.3f, 1e-3f);
  EXPECT_TRUE(h.isActive());
  h.kill();
  run(0.5f);
  EXPECT_NEAR(x(), 0.3f, 1e-3f);
  EXPECT_FALSE(h.isActive());
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  int done = 0;
  TweenHandle a = tw.localMove(obj, {10.f, 0.f, 0.f}, 1.f).onComplete([&] { ++done; });
  run(0.2f);
  float mid = x();
  // Without completing, the object stays where it was and onComplete does not run; kill(true)
  // below jumps to the end value and runs it.
  a.kill(false);
  run(1.f);
  EXPECT_EQ(x(), mid);
  EXPECT_EQ(done, 0);

  TweenHandle b = tw.localMove(obj, {-3.f, 0.f, 0.f}, 1.f).onComplete([&] { ++done; });
  run(0.2f);
  b.kill(true);
  EXPECT_FLOAT_EQ(x(), -3.f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tw.killTweensOf(&obj), 0);
}

TEST_F(TweenTest, SequencesAppendJoinAndPause) {
  std::vector<std::string> order;
  Sequence& s = tw.sequence();
  // The timeline is grow and move from 0 to 0.2, pause to 0.5, shrink to 0.7: the joined move
  // shares the grow's start and adds nothing to the duration. At 0.6 s the shrink is halfway from
  // 1.5 to 1, at 1.25.
  s.append(tw.scale(obj, 1.5f, 0.2f).setEase(Ease::Linear).onComplete([&] { order.push_back("grow"); }))
      .join(tw.localMove(obj, {0.f, 2.f, 0.f}, 0.2f).setEase(Ease::Linear))
      .interval(0.3f)
      .append(tw.scale(obj, 1.f, 0.2f).setEase(Ease::Linear).onComplete([&] { order.push_back("shrink"); }));
  s.onComplete([&] { order.push_back("all"); });
  EXPECT_FLOAT_EQ(s.duration(), 0.7f);
  run(0.2f);
  EXPECT_NEAR(obj.transform().localScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(obj.transform().localPosition().y, 2.f, 1e-4f);  // joined: ran alongside
  run(0.3f);
  EXPECT_NEAR(obj.transform().localScale().x, 1.5f, 1e-4f);  // the pause
  run(0.1f);
  EXPECT_NEAR(obj.transform().localScale().x, 1.25f, 1e-4f);  // shrinks from where the grow ended
  run(0.2f);
  EXPECT_EQ(order, (std::vector<std::string>{"grow", "shrink", "all"}));
}

TEST_F(TweenTest, DelayedCallsFollowTheirOwnClock) {
  // At half speed the first real second is only 0.5 s of game time, so just the unscaled call is
  // due. The scaled and fixed calls both come due in the next second, and their order is left open
  // by checking only fired[0].
  engine->time().setTimeScale(0.5f);
  std::vector<std::string> fired;
  tw.delayedCall(1.f, [&] { fired.push_back("scaled"); });
  tw.delayedCall(1.f, [&] { fired.push_back("unscaled"); }, TweenClock::Unscaled);
  tw.delayedCall(1.f, [&] { fired.push_back("fixed"); }, TweenClock::Fixed);
  run(1.f);
  EXPECT_EQ(fired, (std::vector<std::string>{"unscaled"}));
  run(1.f);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], "unscaled");
  engine->time().setTimeScale(0.f);
  tw.delayedCall(0.1f, [&] { fired.push_back("paused"); }, TweenClock::Fixed);
  run(1.f);
  EXPECT_EQ(fired.size(), 3u);  // no fixed steps while time stands still
}

TEST_F(TweenTest, TweensOfADestroyedTargetDieQuietly) {
  int done = 0;
  tw.localMove(obj, {1.f, 0.f, 0.f}, 1.f).onComplete([&] { ++done; });
  auto& img = engine->createObject("img").addComponent<Image>();
  tw.fade(img, 0.f, 1.f).onComplete([&] { ++done; });
  // The delayed call has no target object, so this flag stands in for one: the pointer stays alive
  // here, and setting its value to false is what cancels the call before it is due at 0.5 s.
  auto owner = std::make_shared<bool>(true);
  tw.delayedCall(0.5f, [&] { ++done; }, TweenClock::Scaled, owner);
  run(0.2f);
  engine->destroy(obj);
  engine->destroy(img.gameObject());
  *owner = false;
  run(1.f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenTest, RotationsShortWayFullAngleAndRelative) {
  tw.localRotate(obj, Vec3(0.f, 270.f, 0.f), 1.f).setEase(Ease::Linear);
  run(0.5f);
  // The short way to 270 is -90, so halfway is -45 (315).
  EXPECT_NEAR(obj.transform().localEulerAngles().y, 315.f, 0.05f);
  run(0.5f);

  obj.transform().setLocalRotation(identityQuat());
  // This mode keeps the angle as given: half of -210 is -105, or 255. The short way would be +150
  // and show 75 at this point.
  tw.localRotate(obj, Vec3(0.f, -210.f, 0.f), 1.f, RotateMode::FastBeyond360).setEase(Ease::Linear);
  run(0.5f);
  EXPECT_NEAR(obj.transform().localEulerAngles().y, 255.f, 0.05f);  // -105: the long way round
  run(0.5f);

  obj.transform().setLocalRotation(identityQuat());
  tw.localRotate(obj, Vec3(0.f, 0.f, 720.f), 1.f, RotateMode::Relative).setEase(Ease::Linear);
  // A quarter of 720 is 180. A look at half time would find a full turn, which cannot be told from
  // no turn at all.
  frames(5, 0.05f);
  EXPECT_NEAR(obj.transform().localEulerAngles().z, 180.f, 0.05f);
  frames(15, 0.05f);
  EXPECT_NEAR(angleBetween(obj.transform().localRotation(), identityQuat()), 0.f, 0.05f);
}

TEST_F(TweenTest, WorldRotationsIgnoreTheParentsTurn) {
  GameObject& parent = engine->createObject("parent");
  parent.transform().setLocalEulerAngles({0.f, 90.f, 0.f});
  obj.setParent(&parent, false);
  tw.rotate(obj, Vec3(0.f, 0.f, 0.f), 0.5f);
  run(0.5f);
  EXPECT_NEAR(angleBetween(obj.transform().rotation(), identityQuat()), 0.f, 0.05f);
  // Under a parent yawed by 90, a world rotation of zero needs a local yaw of -90, read back as
  // 270.
  EXPECT_NEAR(obj.transform().localEulerAngles().y, 270.f, 0.05f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsHome) {
  obj.transform().setLocalPosition({1.f, 2.f, 3.f});
  tw.shakePosition(obj, 1.f, Vec3(0.5f, 0.5f, 0.f), 10, 90.f, true);
  float maxOff = 0.f;
  // 59 frames of 1/60 s stop just short of the end, so each offset is taken while the shake runs.
  // The limit holds for each axis, not for the length of the offset, and maxOff rules out a shake
  // that hardly moves.
  for (int i = 0; i < 59; ++i) {
    frames(1, 1.f / 60.f);
    Vec3 off = obj.transform().localPosition() - Vec3(1, 2, 3);
    EXPECT_LE(std::fabs(off.x), 0.5001f);
    EXPECT_LE(std::fabs(off.y), 0.5001f);
    maxOff = std::max(maxOff, glm::length(off));
  }
  EXPECT_GT(maxOff, 0.1f);
  frames(5, 1.f / 60.f);
  EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, PathRunsThroughItsPointsAtConstantSpeed) {
  tw.path(obj, {{3.f, 0.f, 0.f}, {3.f, 0.f, 3.f}}, 1.f).setEase(Ease::Linear);
  // The path starts at the object's own position, so it has two legs of 3. Half of 6 is the
  // corner, and at 0.75 s the 4.5 units travelled are 1.5 into the second leg.
  run(0.5f);
  EXPECT_NEAR(glm::length(obj.transform().position() - Vec3(3, 0, 0)), 0.f, 1e-4f);
  frames(5, 0.05f);
  EXPECT_NEAR(glm::length(obj.transform().position() - Vec3(3, 0, 1.5f)), 0.f, 1e-4f);
  frames(5, 0.05f);
  EXPECT_NEAR(glm::length(obj.transform().position() - Vec3(3, 0, 3)), 0.f, 1e-4f);
}

TEST_F(TweenTest, ImageColourAndFloatTweens) {
  auto& img = engine->createObject("img").addComponent<Image>(Color(1.f, 0.f, 0.f, 1.f));
  tw.color(img, Color(0.f, 0.f, 1.f, 0.5f), 1.f).setEase(Ease::Linear);
  float v = 2.f;
  tw.to([&] { return v; }, [&](float n) { v = n; }, 4.f, 1.f).setEase(Ease::Linear);
  run(0.5f);
  EXPECT_NEAR(img.color().r, 0.5f, 1e-4f);
  EXPECT_NEAR(img.color().a, 0.75f, 1e-4f);
  EXPECT_NEAR(v, 3.f, 1e-4f);
}

namespace {
// Comparing directions instead of angles avoids wrapping: yaws of 240 and -120 give the same
// vector.
Vec3 yawed(float degrees) { return fromEuler({0.f, degrees, 0.f}) * axis::forward; }
}  // namespace

TEST_F(TweenTest, EveryKindLoopsRestartYoyoAndIncrementally) {
  struct Kind {
    const char* name;
    // Builds a new tween at each call, because the three loop types each need one of their own;
    // probe reads positions and facings alike as a vector.
    std::function<Tween&()> make;
    std::function<Vec3()> probe;
    Vec3 atQuarterOfSecondLoop[3], end[3];  // Restart, Yoyo, Incremental
  };
  auto pos = [&] { return obj.transform().localPosition(); };
  auto facing = [&] { return obj.transform().localRotation() * axis::forward; };
  // A quarter of 120 is 30: Restart shows 30, Yoyo 120 - 30 = 90, Incremental 120 + 30 = 150.
  // After two loops they end at 120, 0 and 240.
  const Vec3 yawedAt[3] = {yawed(30.f), yawed(90.f), yawed(150.f)};
  const Vec3 yawedEnd[3] = {yawed(120.f), yawed(0.f), yawed(240.f)};
  // For the path, a quarter is 0.5 units along +X. Yoyo is then 1.5 units along, at (1, 0, 0.5),
  // and Incremental shifts the quarter point by the whole path's offset (1, 0, 1), to (1.5, 0, 1).
  const std::vector<Kind> kinds = {
      {"move", [&]() -> Tween& { return tw.localMove(obj, {1.f, 0.f, 0.f}, 1.f); }, pos,
       {{0.25f, 0.f, 0.f}, {0.75f, 0.f, 0.f}, {1.25f, 0.f, 0.f}}, {{1.f, 0.f, 0.f}, Vec3(0.f), {2.f, 0.f, 0.f}}},
      {"local rotation, short way", [&]() -> Tween& { return tw.localRotate(obj, Vec3(0.f, 120.f, 0.f), 1.f); },
       facing, {yawedAt[0], yawedAt[1], yawedAt[2]}, {yawedEnd[0], yawedEnd[1], yawedEnd[2]}},
      {"world rotation", [&]() -> Tween& { return tw.rotate(obj, Vec3(0.f, 120.f, 0.f), 1.f); }, facing,
       {yawedAt[0], yawedAt[1], yawedAt[2]}, {yawedEnd[0], yawedEnd[1], yawedEnd[2]}},
      {"relative rotation",
       [&]() -> Tween& { return tw.localRotate(obj, Vec3(0.f, 120.f, 0.f), 1.f, RotateMode::Relative); }, facing,
       {yawedAt[0], yawedAt[1], yawedAt[2]}, {yawedEnd[0], yawedEnd[1], yawedEnd[2]}},
      // Along +X then +Z, two units in all.
      {"path", [&]() -> Tween& { return tw.path(obj, {{1.f, 0.f, 0.f}, {1.f, 0.f, 1.f}}, 1.f); }, pos,
       {{0.5f, 0.f, 0.f}, {1.f, 0.f, 0.5f}, {1.5f, 0.f, 1.f}}, {{1.f, 0.f, 1.f}, Vec3(0.f), {2.f, 0.f, 2.f}}},
      // Two moves on the same axis, to x = 1 and then to x = 2.
      {"sequence",
       [&]() -> Tween& {
         Sequence& s = tw.sequence();
         // A quarter of the 1 s timeline is halfway through the first move, x = 0.5; three
         // quarters is halfway through the second, 1.5. One loop covers 2 in all, so Incremental
         // shows 2.5 and ends at 4.
         s.append(tw.localMove(obj, {1.f, 0.f, 0.f}, 0.5f).setEase(Ease::Linear))
             .append(tw.localMove(obj, {2.f, 0.f, 0.f}, 0.5f).setEase(Ease::Linear));
         return s;
       },
       pos, {{0.5f, 0.f, 0.f}, {1.5f, 0.f, 0.f}, {2.5f, 0.f, 0.f}}, {{2.f, 0.f, 0.f}, Vec3(0.f), {4.f, 0.f, 0.f}}},
  };
  const LoopType types[3] = {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental};
  for (const Kind& k : kinds) {
    for (int ti = 0; ti < 3; ++ti) {
      obj.transform().setLocalPosition(Vec3(0.f));
      obj.transform().setLocalRotation(identityQuat());
      int done = 0;
      // Two linear loops of 1 s each, sampled a quarter into the second loop and after the end.
      k.make().setEase(Ease::Linear).setLoops(2, types[ti]).onComplete([&] { ++done; });
      // 20 frames of 1/16 s make exactly 1.25 s, and the next 16 reach 2.25 s, past the end at 2
      // s.
      frames(20, 0.0625f);
      EXPECT_NEAR(glm::length(k.probe() - k.atQuarterOfSecondLoop[ti]), 0.f, 1e-3f) << k.name << " loop type " << ti;
      frames(16, 0.0625f);
      EXPECT_NEAR(glm::length(k.probe() - k.end[ti]), 0.f, 1e-3f) << k.name << " loop type " << ti;
      EXPECT_EQ(done, 1) << k.name << " loop type " << ti;
    }
  }
}

TEST_F(TweenTest, ShakeLoopsReplayPlayBackOrShakeAfresh) {
  const Vec3 home(1.f, 2.f, 3.f);
  auto sampleTwoLoops = [&](LoopType type) {
    obj.transform().setLocalPosition(home);
    tw.shakePosition(obj, 1.f, Vec3(0.5f, 0.5f, 0.f), 8, 90.f, false).setLoops(2, type);
    std::vector<Vec3> offsets;
    for (int i = 0; i < 32; ++i) {
      frames(1, 0.0625f);
      offsets.push_back(obj.transform().localPosition() - home);
    }
    frames(2, 0.0625f);
    EXPECT_EQ(obj.transform().localPosition(), home) << static_cast<int>(type);
    return offsets;
  };
  // offsets[k] is at (k + 1) / 16 s; the second loop starts at index 16.
  auto same = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; };
  std::vector<Vec3> restart = sampleTwoLoops(LoopType::Restart);
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(same(restart[16 + k], restart[k])) << k;

  std::vector<Vec3> yoyo = sampleTwoLoops(LoopType::Yoyo);
  // Sample 16 + k lies (k + 1) / 16 s into the way back, which mirrors the time (15 - k) / 16 s,
  // held at index 14 - k. For k = 15 that would be time 0, which was not sampled, so the loop
  // stops at 14.
  for (int k = 0; k < 15; ++k) EXPECT_TRUE(same(yoyo[16 + k], yoyo[14 - k])) << k;

  std::vector<Vec3> fresh = sampleTwoLoops(LoopType::Incremental);
  int differing = 0;
  float secondReach = 0.f;
  for (int k = 0; k < 16; ++k) {
    // Only more than half of the samples must differ, since two separate shakes may meet, as they
    // do at home at the end of a loop.
    differing += same(fresh[16 + k], fresh[k]) ? 0 : 1;
    secondReach = std::max(secondReach, glm::length(fresh[16 + k]));
  }
  EXPECT_GT(differing, 8);
  EXPECT_GT(secondReach, 0.25f);  // the new loop shakes as hard, from home
}

TEST_F(TweenTest, AShakeOnOneAxisReachesItsFullStrengthAndNothingElseMoves) {
  const Vec3 home(1.f, 2.f, 3.f);
  for (Vec3 strength : {Vec3(0.f, 0.3f, 0.f), Vec3(0.4f, 0.f, 0.f), Vec3(0.f, 0.f, 0.2f)}) {
    obj.transform().setLocalPosition(home);
    // Nine shakes and the way home: a shake point every 0.1 s, the first at full strength.
    tw.shakePosition(obj, 1.f, strength, 9);
    // Holds the largest offset seen on each axis, so one comparison with strength shows both that
    // the shaken axis reached its full value and that the other two stayed at 0.
    Vec3 reach(0.f);
    // The frame length equals the spacing of the shake points, so frames land on the peaks; other
    // steps could pass between them and miss the full strength.
    for (int i = 0; i < 10; ++i) {
      frames(1, 0.1f);
      reach = glm::max(reach, glm::abs(obj.transform().localPosition() - home));
    }
    EXPECT_NEAR(glm::length(reach - strength), 0.f, 1e-4f) << strength.x << "," << strength.y << "," << strength.z;
    frames(1, 0.1f);
    EXPECT_EQ(obj.transform().localPosition(), home);
  }
}

TEST_F(TweenTest, ACameraShakeMakesTheVibrationsItIsGivenOverItsWholeLength) {
  GameObject& cam = engine->createObject("cam");
  struct Case {
    float duration;
    int vibrations;  // a count for the camera shake, shakes a second for the position shake
    bool camera;
    // The camera's 3 vibrations are spread over its 2 s and give 3 turns, while 3 a second for 2 s
    // gives the position shake 6. A count of 0 is played as 1, with a warning.
    int turns;
  };
  for (Case c : {Case{2.f, 3, true, 3}, Case{0.5f, 4, true, 4}, Case{1.f, 1, true, 1}, Case{2.f, 3, false, 6},
                 Case{1.f, 0, true, 1}}) {
    log.clearCaptured();
    if (c.camera)
      tw.shakeCamera(cam, c.duration, Vec3(0.f, 0.f, 0.5f), VibrationCount{c.vibrations});
    else
      tw.shakePosition(cam, c.duration, Vec3(0.f, 0.f, 0.5f), c.vibrations);
    // Every shake point along the single axis is a turning point of the motion.
    int turns = 0;
    float last = 0.f, lastSlope = 0.f;
    for (int i = 0; i < static_cast<int>(c.duration * 64.f) + 4; ++i) {
      frames(1, 1.f / 64.f);
      float z = cam.transform().localPosition().z;
      float slope = z - last;
      // Flat steps are skipped and leave lastSlope alone, so the rest after the end adds no turn
      // and a pause at a peak does not hide one.
      if (slope != 0.f) {
        if (lastSlope != 0.f && (slope > 0.f) != (lastSlope > 0.f)) ++turns;
        lastSlope = slope;
      }
      last = z;
    }
    EXPECT_EQ(turns, c.turns) << c.duration << " s, " << c.vibrations;
    EXPECT_EQ(cam.transform().localPosition(), Vec3(0.f));
    EXPECT_EQ(log.contains("below 1", Log::Level::Warning), c.vibrations < 1) << c.vibrations;
  }
}

TEST_F(TweenTest, KillingASequenceFromItsOwnCallback) {
  struct Case {
    bool callbackLast, complete;
    int completions;
    float x;  // a move to 1 comes before the callback; in the middle, a move to 2 after it
  };
  // In the middle, a plain kill leaves x at 1 because the second move never runs, while a
  // completing kill carries it to 2 and reports completion once. The callback itself must not run
  // again when the kill completes the sequence.
  for (Case c : {Case{true, false, 0, 1.f}, Case{true, true, 1, 1.f}, Case{false, false, 0, 1.f},
                 Case{false, true, 1, 2.f}}) {
    obj.transform().setLocalPosition(Vec3(0.f));
    int calls = 0, done = 0;
    TweenHandle h;
    Sequence& s = tw.sequence();
    s.append(tw.localMove(obj, {1.f, 0.f, 0.f}, 0.5f).setEase(Ease::Linear)).appendCallback([&] {
      ++calls;
      h.kill(c.complete);
    });
    if (!c.callbackLast) s.append(tw.localMove(obj, {2.f, 0.f, 0.f}, 0.5f).setEase(Ease::Linear));
    s.onComplete([&] { ++done; });
    // The callback captured h by reference before it was set, so it must be assigned before any
    // frame plays the sequence.
    h = s;
    run(2.f);
    EXPECT_EQ(calls, 1) << c.callbackLast << c.complete;
    EXPECT_EQ(done, c.completions) << c.callbackLast << c.complete;
    EXPECT_NEAR(x(), c.x, 1e-4f) << c.callbackLast << c.complete;
    EXPECT_FALSE(h.isActive());
  }
}

TEST_F(TweenTest, KillingTheTweensOfAnObjectReachesIntoSequences) {
  GameObject& other = engine->createObject("other");
  for (bool complete : {false, true}) {
    obj.transform().setLocalPosition(Vec3(0.f));
    other.transform().setLocalPosition(Vec3(0.f));
    int calls = 0, done = 0;
    Sequence& inner = tw.sequence();
    inner.append(tw.localMove(obj, {0.f, 1.f, 0.f}, 1.f).setEase(Ease::Linear));
    Sequence& s = tw.sequence();
    // Two tweens act on obj: this rotation and the move inside the nested sequence. The kill must
    // find both and count 2, without the sequences themselves, while the move of other plays to
    // its end and the callback and completion still follow at 1 s.
    s.append(tw.localRotate(obj, Vec3(0.f, 90.f, 0.f), 1.f))
        .join(tw.localMove(other, {1.f, 0.f, 0.f}, 1.f))
        .join(inner)
        .appendCallback([&] { ++calls; });
    s.onComplete([&] { ++done; });
    run(0.5f);
    Vec3 held = obj.transform().localPosition();
    EXPECT_EQ(tw.killTweensOf(&obj, complete), 2) << complete;
    run(1.f);
    if (complete) {
      EXPECT_NEAR(obj.transform().localPosition().y, 1.f, 1e-4f);
      EXPECT_NEAR(obj.transform().localEulerAngles().y, 90.f, 0.05f);
    } else {
      EXPECT_EQ(obj.transform().localPosition(), held);  // stopped where it stood
    }
    // The sequence plays on for what is left.
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 1.f) << complete;
    EXPECT_EQ(calls, 1) << complete;
    EXPECT_EQ(done, 1) << complete;
    EXPECT_EQ(tw.killTweensOf(&obj), 0);
  }
  EXPECT_EQ(tw.killTweensOf(nullptr), 0);
}

TEST_F(TweenTest, CallbacksInLoopingAndNestedSequencesFireAtTheirTimeEveryLoop) {
  std::vector<std::pair<std::string, double>> fired;
  auto mark = [&](const char* what) {
    // Records the game time at which the callback runs; the exact comparisons below hold because
    // each callback falls on a 1/16 s frame boundary.
    return [&fired, this, what] { fired.emplace_back(what, engine->time().time()); };
  };
  Sequence& flat = tw.sequence();
  flat.interval(0.5f).appendCallback(mark("flat")).interval(0.5f);
  flat.setLoops(3);
  frames(64, 0.0625f);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{{"flat", 0.5}, {"flat", 1.5}, {"flat", 2.5}}));

  fired.clear();
  double t0 = engine->time().time();
  Sequence& inner = tw.sequence();
  inner.interval(0.25f).appendCallback(mark("inner")).interval(0.25f);
  Sequence& outer = tw.sequence();
  // The inner sequence lasts 0.5 s, so the outer callback sits at the very end of each loop and
  // must fire at 0.5 before the second loop's inner one at 0.75.
  outer.append(inner).appendCallback(mark("outer"));
  outer.setLoops(2);
  frames(32, 0.0625f);
  for (auto& f : fired) f.second -= t0;
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{
                       {"inner", 0.25}, {"outer", 0.5}, {"inner", 0.75}, {"outer", 1.0}}));

  // Yoyo: only the passes forwards run it (the second loop plays backwards).
  fired.clear();
  t0 = engine->time().time();
  Sequence& yoyo = tw.sequence();
  yoyo.interval(0.25f).appendCallback(mark("yoyo")).interval(0.75f);
  // The loops cover 0 to 1 forwards, 1 to 2 backwards and 2 to 3 forwards; the backward pass
  // crosses the callback at 1.75, where nothing may be recorded.
  yoyo.setLoops(3, LoopType::Yoyo);
  frames(64, 0.0625f);
  for (auto& f : fired) f.second -= t0;
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{{"yoyo", 0.25}, {"yoyo", 2.25}}));
}

TEST_F(TweenTest, ALongStepPlaysWhatItPassesInTimelineOrderLoopAfterLoop) {
  // "early" is due at 0.2; "moved" and "end" both fall at 0.5, where the finished move reports
  // before the callback appended after it.
  const std::vector<std::string> loop = {"early", "moved", "end"};
  for (bool oneStep : {false, true}) {
    obj.transform().setLocalPosition(Vec3(0.f));
    std::vector<std::string> fired;
    Sequence& s = tw.sequence();
    s.append(tw.localMove(obj, {1.f, 0.f, 0.f}, 0.5f).setEase(Ease::Linear).onComplete([&] {
       fired.push_back("moved");
     })).appendCallback([&] { fired.push_back("end"); });
    s.insert(0.2f, tw.delayedCall(0.f, [&] { fired.push_back("early"); }));  // added last, comes first
    s.setLoops(4);
    s.onComplete([&] { fired.push_back("done"); });
    if (oneStep) {
      // Raised above the 1.625 s and 3 s steps taken here, so that a single frame can cover
      // several loops of 0.5 s. The first step is three loops and 0.125 s, which is a quarter of
      // the fourth.
      engine->time().setMaximumDeltaTime(5.f);
      engine->frame(1.625f);
    } else {
      frames(26, 0.0625f);
    }
    // A quarter into the fourth loop: three loops done, the move a quarter along.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), loop.begin(), loop.end());
    EXPECT_EQ(fired, expected) << oneStep;
    EXPECT_NEAR(x(), 0.25f, 1e-4f) << oneStep;
    if (oneStep)
      engine->frame(3.f);
    else
      frames(60, 0.0625f);
    expected.insert(expected.end(), loop.begin(), loop.end());
    expected.push_back("done");
    EXPECT_EQ(fired, expected) << oneStep;
  }
}

TEST_F(TweenTest, ASequenceDiesQuietlyOnceEveryTargetItHadIsGone) {
  struct Case {
    // Decides whether a second target outlives the first. Without one the sequence ends with
    // neither callback nor completion; with one it goes on to its end at 1 s and runs both.
    bool otherLives;
    int callbacks;
  };
  for (Case c : {Case{false, 0}, Case{true, 1}}) {
    GameObject& doomed = engine->createObject("doomed");
    GameObject& other = engine->createObject("other");
    int calls = 0, done = 0;
    Sequence& s = tw.sequence();
    s.append(tw.localMove(doomed, {1.f, 0.f, 0.f}, 0.5f));
    if (c.otherLives) s.join(tw.localMove(other, {1.f, 0.f, 0.f}, 1.f));
    s.appendCallback([&] { ++calls; });
    s.onComplete([&] { ++done; });
    // The handle can still be asked once the sequence has ended, when the reference s should no
    // longer be used.
    TweenHandle h = s;
    run(0.2f);
    engine->destroy(doomed);
    run(2.f);
    EXPECT_EQ(calls, c.callbacks) << c.otherLives;
    EXPECT_EQ(done, c.callbacks) << c.otherLives;
    EXPECT_FALSE(h.isActive());
    if (c.otherLives) {
      EXPECT_FLOAT_EQ(other.transform().localPosition().x, 1.f);
    }
    engine->destroy(other);
    frames(1);
  }
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenTest, ASequenceRefusesWhatItCannotTakeAndSaysSo) {
  Sequence& first = tw.sequence();
  Tween& move = tw.localMove(obj, {1.f, 0.f, 0.f}, 0.5f).setEase(Ease::Linear);
  first.append(move).interval(1.f);  // still playing when more is asked of it
  Sequence& second = tw.sequence();
  // Both appends are refused, the first because move belongs to the other sequence, the second
  // because a sequence inside itself would have no end. Each still returns the sequence, so the
  // chain carries on.
  second.append(move).append(second);
  EXPECT_EQ(second.childCount(), 0u);
  EXPECT_TRUE(log.contains("already in a sequence", Log::Level::Warning));
  EXPECT_TRUE(log.contains("cannot hold itself", Log::Level::Warning));

  int calls = 0;
  run(0.5f);
  GameObject& late = engine->createObject("late");
  // A refused tween stays with the manager and plays alone to y = 3, whereas the refused callback
  // is dropped and does not run. The child count stays at 1, as the interval is not a child.
  first.append(tw.localMove(late, {0.f, 3.f, 0.f}, 0.5f).setEase(Ease::Linear)).appendCallback([&] { ++calls; });
  EXPECT_EQ(first.childCount(), 1u);
  EXPECT_TRUE(log.contains("begun playing", Log::Level::Warning));
  run(1.f);
  EXPECT_FLOAT_EQ(late.transform().localPosition().y, 3.f);  // played on its own
  EXPECT_EQ(calls, 0);
}

// Real-time delays ignore slow motion but not a hidden window: while the
// game is away they wait, and they fire once it is back, once.
TEST_F(TweenTest, RealTimeDelaysWaitWhileTheWindowIsAway) {
  int fired = 0;
  engine->tweens().delayedCall(1.f, [&] { ++fired; }, TweenClock::Unscaled);
  engine->time().setTimeScale(0.f);
  frames(30, 1.f / 60.f);
  engine->setFocus(false);
  frames(600, 1.f / 60.f);
  EXPECT_EQ(fired, 0) << "half a second shown, ten seconds away";
  engine->setFocus(true);
  // 30 frames before and 29 after make 59/60 s, just short of the delay; two more pass it with a
  // frame to spare for rounding. The last 120 frames would show a second firing.
  frames(29, 1.f / 60.f);
  EXPECT_EQ(fired, 0);
  frames(2, 1.f / 60.f);
  EXPECT_EQ(fired, 1);
  frames(120, 1.f / 60.f);
  EXPECT_EQ(fired, 1);
}

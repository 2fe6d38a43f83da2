#include <vector>

#include "EngineFixture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

using namespace eng;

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
  run(0.5f);
  EXPECT_NEAR(x(), 7.f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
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
  tw.localRotate(obj, Vec3(0.f, -210.f, 0.f), 1.f, RotateMode::FastBeyond360).setEase(Ease::Linear);
  run(0.5f);
  EXPECT_NEAR(obj.transform().localEulerAngles().y, 255.f, 0.05f);  // -105: the long way round
  run(0.5f);

  obj.transform().setLocalRotation(identityQuat());
  tw.localRotate(obj, Vec3(0.f, 0.f, 720.f), 1.f, RotateMode::Relative).setEase(Ease::Linear);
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
  EXPECT_NEAR(obj.transform().localEulerAngles().y, 270.f, 0.05f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsHome) {
  obj.transform().setLocalPosition({1.f, 2.f, 3.f});
  tw.shakePosition(obj, 1.f, Vec3(0.5f, 0.5f, 0.f), 10, 90.f, true);
  float maxOff = 0.f;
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

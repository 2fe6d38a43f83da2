/*
 * Drives Animator and ClipPlayer with small hand-built clips and checks poses, states, fired
 * events and logged warnings. The tests put the player on a parent object and name its children in
 * the clip's keys, since keys reach parts by name below the player. Time moves only through
 * frames(count, dt), so an expected pose or event count follows from count times dt. Where a test
 * uses long frames it first raises the time system's maximum step, so that the whole dt arrives.
 */
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"

using namespace eng;

class AnimationTest : public EngineTest {
 protected:
  // Moves the child called "arm" from height 0 to armY over the clip's length, so the arm's height
  // tells how far the clip has played. The null arguments leave the other channels without keys.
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
  // The last argument names the state that follows when the kick ends.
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
  // Half a second into a clip that rises by 1 each second; the tolerance is about half a frame's
  // movement.
  EXPECT_NEAR(arm.transform().localPosition().y, 0.5f, 0.051f);
  anim.setInteger("animIntUp", 1);
  // Only 0.2 s into the kick, so the event at 0.25 s is still ahead.
  frames(2, 0.1f);
  EXPECT_EQ(anim.currentState(), "kick");
  EXPECT_EQ(hits, 0);
  frames(2, 0.1f);
  EXPECT_EQ(hits, 1);  // at 0.25 s into the kick, once
  // Cleared before the kick ends, or the ride would meet the condition for kicking again as soon
  // as it is back.
  anim.setInteger("animIntUp", 0);
  frames(3, 0.1f);
  EXPECT_EQ(anim.currentState(), "ride");  // the kick ended and went on to riding
  EXPECT_EQ(hits, 1);
  // A parameter that was never set reads as 0, and play() refuses a state that was never added.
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
  // The event is crossed at about 0.1, 0.6, 1.1 and 1.6 s.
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
  // Half of the 0.4 s clip has played, so the arm is halfway to 4.
  EXPECT_NEAR(arm.transform().localPosition().y, 2.f, 1e-4f);
  frames(5, 0.1f);
  EXPECT_FALSE(player.isPlaying());
  // Stopping leaves the last pose in place; the arm does not fall back to 0.
  EXPECT_NEAR(arm.transform().localPosition().y, 4.f, 1e-4f);
}

TEST_F(AnimationTest, ClipEventsFireOnceAtTheirMoment) {
  struct Case {
    const char* what;
    float length;
    bool loop;
    bool goesOn;  // the state names a next state
    float eventTime;
    float dt;
    int frames;
    int fired;
  };
  // Frames of 1/8 s and 3/4 s land on the clip ends exactly; the long one needs a looser frame clamp.
  engine->time().setMaximumDeltaTime(1.f);
  // The one-shots run for 2.5 s, far past their end, so an event that fired twice would show. The
  // loops run 15 frames of 0.125 s, or 1.875 s: passes begin at 0, 0.5, 1 and 1.5 s, which gives
  // four start events, but only three passes are completed. In the last case two frames cover 1.5
  // s, which is six passes of 0.25 s.
  const Case cases[] = {
      {"one-shot, event at its end, no next state", 0.5f, false, false, 0.5f, 0.125f, 20, 1},
      {"one-shot, event at its end, then the next state", 0.5f, false, true, 0.5f, 0.125f, 20, 1},
      {"one-shot, event at time 0", 0.5f, false, false, 0.f, 0.125f, 20, 1},
      {"one-shot of no length, event at time 0", 0.f, false, false, 0.f, 0.125f, 20, 1},
      {"one-shot, event authored past its end", 0.5f, false, false, 0.7f, 0.125f, 20, 1},
      {"looping, event at time 0: once per pass from the first frame", 0.5f, true, false, 0.f, 0.125f, 15, 4},
      {"looping, event at its end: once per pass completed", 0.5f, true, false, 0.5f, 0.125f, 15, 3},
      {"looping, event mid-pass", 0.5f, true, false, 0.25f, 0.125f, 15, 4},
      {"looping, one frame spans three passes", 0.25f, true, false, 0.1f, 0.75f, 2, 6},
  };
  int fired = 0;  // outlives the rigs, which are only destroyed at the end of a frame
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = engine->createObject("rider");
    engine->createObject("arm", &o);
    auto& anim = o.addComponent<Animator>();
    auto act = clip("act", c.length, c.loop, 1.f);
    act->events.push_back({c.eventTime, "Hit"});
    anim.addState("act", act, 1.f, c.goesOn ? "after" : "");
    anim.addState("after", clip("after", 1.f, true, 0.f));
    // Cleared for each case, since the frame played after destroy() may still have counted an
    // event of the previous rig.
    fired = 0;
    anim.bindEvent("Hit", [&] { ++fired; });
    frames(c.frames, c.dt);
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(anim.currentState(), c.goesOn ? "after" : "act");
    engine->destroy(o);
    // Destruction waits for the end of a frame, so one is played before the next case builds its
    // rig under the same names.
    frames(1);
  }
}

TEST_F(AnimationTest, ReplayingAnEndedClipFiresItsEventsAgain) {
  GameObject& o = engine->createObject("rider");
  engine->createObject("arm", &o);
  auto& anim = o.addComponent<Animator>();
  auto kick = clip("kick", 0.5f, false, 1.f);
  kick->events = {{0.f, "Start"}, {0.5f, "End"}};
  anim.addState("kick", kick);
  std::vector<std::string> calls;
  anim.bindEvent("Start", [&] { calls.push_back("Start"); });
  anim.bindEvent("End", [&] { calls.push_back("End"); });
  // One second, twice the clip's length: both events have fired and the clip has ended before it
  // is played again.
  frames(8, 0.125f);
  ASSERT_TRUE(anim.play("kick"));
  frames(8, 0.125f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Start", "End", "Start", "End"}));
}

TEST_F(AnimationTest, AnEventThatSwitchesStateEndsTheOldClipsEvents) {
  GameObject& o = engine->createObject("rider");
  engine->createObject("arm", &o);
  auto& anim = o.addComponent<Animator>();
  auto kick = clip("kick", 1.f, false, 1.f);
  // Both events belong to the same clip, so once the first has left it the second must not fire,
  // even though the frame passes its time.
  kick->events = {{0.1f, "Leave"}, {0.2f, "Late"}};
  anim.addState("kick", kick);
  anim.addState("ride", clip("ride", 1.f, true, 0.f));
  int late = 0;
  anim.bindEvent("Leave", [&] { anim.play("ride"); });
  anim.bindEvent("Late", [&] { ++late; });
  engine->time().setMaximumDeltaTime(1.f);
  frames(1, 0.5f);  // both events are crossed in one frame; the first leaves the clip
  EXPECT_EQ(anim.currentState(), "ride");
  EXPECT_EQ(late, 0);
  // The same holds when the handler restarts the very state it is in.
  anim.bindEvent("Again", [&] { anim.play("kick"); });
  // Changes the clip the state already holds, so the new events apply without adding the state
  // again.
  kick->events = {{0.1f, "Again"}, {0.2f, "Late"}};
  ASSERT_TRUE(anim.play("kick"));
  frames(1, 0.15f);
  EXPECT_EQ(anim.currentState(), "kick");
  EXPECT_EQ(late, 0);
  EXPECT_FLOAT_EQ(anim.stateTime(), 0.f);  // started over by the handler, not moved on to 0.15
}

namespace {
// Counts its own updates, which shows whether its object is being updated.
struct UpdateCounter : Component {
  int updates = 0;
  void update() override { ++updates; }
};

// Counts captured warnings that contain the text, so a warning repeated each frame gives more than
// 1.
int warningsAbout(const Log& log, const std::string& text) {
  int n = 0;
  for (const auto& line : log.captured())
    if (line.level == Log::Level::Warning && line.text.find(text) != std::string::npos) ++n;
  return n;
}
}  // namespace

TEST_F(AnimationTest, ClipsKeyColourAlphaAndTheActiveFlagOfParts) {
  struct Case {
    const char* player;
    std::function<void(GameObject&, std::shared_ptr<AnimationClip>)> attach;
  };
  // The same checks run on both players. The Animator enters its first state by itself, while the
  // ClipPlayer has to be told to play.
  const Case cases[] = {
      {"animator",
       [](GameObject& o, std::shared_ptr<AnimationClip> c) { o.addComponent<Animator>().addState("show", c); }},
      {"clip player",
       [](GameObject& o, std::shared_ptr<AnimationClip> c) {
         auto& p = o.addComponent<ClipPlayer>();
         p.addClip(c);
         p.play(c->name);
       }},
  };
  engine->time().setMaximumDeltaTime(1.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    GameObject& panel = engine->createObject("panel");
    auto& badge = engine->createObject("badge", &panel).addComponent<Image>(Color(1.f, 0.f, 0.f, 1.f));
    GameObject& spark = engine->createObject("spark", &panel);
    auto& counter = spark.addComponent<UpdateCounter>();
    auto show = std::make_shared<AnimationClip>();
    show->name = "show";
    show->loop = false;
    // Both colour keys carry alpha 1, so a half-transparent badge at 0.5 s can only come from the
    // alpha keys.
    show->keyColor("badge", 0.f, {1.f, 0.f, 0.f, 1.f}).keyColor("badge", 1.f, {0.f, 0.f, 1.f, 1.f});
    show->keyAlpha("badge", 0.f, 1.f).keyAlpha("badge", 1.f, 0.f);
    // The flag is stepped, not blended: on until 0.25 s, off until 0.75 s, then on again.
    show->keyActive("spark", 0.f, true).keyActive("spark", 0.25f, false).keyActive("spark", 0.75f, true);
    c.attach(panel, show);

    frames(1, 0.125f);
    EXPECT_TRUE(spark.activeSelf());
    frames(1, 0.125f);  // 0.25 s: the step key switches the part off
    EXPECT_FALSE(spark.activeSelf());
    // Taken once the part is off, so any later update while it is off would raise the count.
    int countWhileOff = counter.updates;
    frames(2, 0.125f);  // 0.5 s
    Color mid = badge.color();
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);  // the alpha keys win over the colour's own alpha
    EXPECT_FALSE(spark.activeSelf());
    EXPECT_EQ(counter.updates, countWhileOff);  // a switched-off part does not update
    frames(2, 0.125f);  // 0.75 s: the player kept going and switches it back on
    EXPECT_TRUE(spark.activeSelf());
    // This brings the clip to 1 s, its last colour and alpha keys, and gives the part time to
    // update again.
    frames(2, 0.125f);
    EXPECT_GT(counter.updates, countWhileOff);
    EXPECT_NEAR(badge.color().b, 1.f, 1e-5f);
    EXPECT_NEAR(badge.color().a, 0.f, 1e-5f);
    engine->destroy(panel);
    frames(1);
  }
}

TEST_F(AnimationTest, KeysThatReachNothingAreSkippedWithOneWarningEach) {
  GameObject& panel = engine->createObject("panel");
  GameObject& plain = engine->createObject("plain", &panel);
  auto pulse = std::make_shared<AnimationClip>();
  pulse->name = "pulse";
  Vec3 up(0.f, 1.f, 0.f);
  pulse->keyAlpha("plain", 0.f, 0.f).keyAlpha("plain", 1.f, 1.f);  // no Graphic there
  pulse->key("plain", 1.f, &up, nullptr, nullptr);                 // its transform keys still apply
  pulse->keyColor("ghost", 0.f, Color(1.f));                       // no such part
  auto& anim = panel.addComponent<Animator>();
  anim.addState("pulse", pulse);
  // Many frames, so a warning given per frame or per key would be counted more than once; the two
  // alpha keys share one.
  frames(30);
  EXPECT_GT(plain.transform().localPosition().y, 0.f);
  EXPECT_EQ(warningsAbout(log, "'plain' has no Graphic"), 1);
  EXPECT_EQ(warningsAbout(log, "'ghost' is not below it"), 1);
}

TEST_F(AnimationTest, ANegativeSpeedHoldsThePoseWithOneWarning) {
  GameObject& o = engine->createObject("rider");
  GameObject& arm = engine->createObject("arm", &o);
  auto& anim = o.addComponent<Animator>();
  anim.addState("ride", clip("ride", 1.f, true, 1.f));
  frames(6, 0.1f);
  // About 0.6 s into the clip. Playing backwards for the next six frames would bring both the time
  // and the arm close to 0, so equal values mean that the pose was held.
  float held = anim.stateTime();
  float y = arm.transform().localPosition().y;
  anim.speed = -1.f;
  frames(6, 0.1f);
  EXPECT_FLOAT_EQ(anim.stateTime(), held);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().y, y);
  EXPECT_EQ(warningsAbout(log, "forwards only"), 1);
}

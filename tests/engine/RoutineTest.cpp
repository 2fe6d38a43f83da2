/*
 * Checks when coroutines owned by components run, pause and end, by having them record the frame
 * count at each step and comparing the lists exactly. A routine runs up to its first wait inside
 * startRoutine, then is resumed by later frames, so a list begins with the frame it was started
 * in. The count is 0 before any frame has run and reads 1 during the first one. Later tests start
 * routines from onEnable, where showing an object, its parent or the end of a build scope sets
 * them going.
 */
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"

using namespace eng;

namespace {
struct Owner : Component {
  std::vector<uint64_t> marks;
  Routine everyFrame(int n) {
    for (int i = 0; i < n; ++i) {
      marks.push_back(engine().time().frameCount());
      // The wait also follows the last mark, so the routine needs one more resume after it to
      // finish.
      co_await nextFrame();
    }
  }
  Routine waitScaled(double s) {
    // Marked before and after the wait: one mark means still waiting, two mean the wait is over.
    marks.push_back(engine().time().frameCount());
    co_await seconds(s);
    marks.push_back(engine().time().frameCount());
  }
  Routine waitReal(double s) {
    co_await realSeconds(s);
    marks.push_back(engine().time().frameCount());
  }
  Routine forever() {
    for (;;) {
      marks.push_back(engine().time().frameCount());
      co_await nextFrame();
    }
  }
};
}  // namespace

class RoutineTest : public EngineTest {
 protected:
  // This initialiser uses the engine, so the base constructor must already have built it; SetUp
  // would be too late.
  Owner& owner = engine->createObject("owner").addComponent<Owner>();
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenOncePerFrame) {
  frames(1);
  owner.startRoutine(owner.everyFrame(3));
  EXPECT_EQ(owner.marks, (std::vector<uint64_t>{1}));  // ran now, in frame 1
  frames(4);
  EXPECT_EQ(owner.marks, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, ScaledWaitStretchesWithTimeScaleButRealWaitDoesNot) {
  engine->time().setTimeScale(0.5f);
  owner.startRoutine(owner.waitScaled(0.5));
  // Both routines write to the same marks, so the order tells them apart: the scaled one's start
  // at 0, the real wait's end at 10 (0.5 / 0.05), then the scaled one's end at 20 (0.5 / 0.025).
  owner.startRoutine(owner.waitReal(0.5));
  frames(60, 0.05f);
  // 0.5 s of real time is 10 frames; 0.5 s of half-speed game time is 20.
  ASSERT_EQ(owner.marks.size(), 3u);
  EXPECT_EQ(owner.marks[0], 0u);
  EXPECT_EQ(owner.marks[1], 10u);
  EXPECT_EQ(owner.marks[2], 20u);
}

TEST_F(RoutineTest, PausesWhileItsObjectIsInactive) {
  owner.startRoutine(owner.waitScaled(0.2));  // 12 frames at 60 fps
  frames(5);
  owner.gameObject().setActive(false);
  frames(30);
  EXPECT_EQ(owner.marks.size(), 1u);
  owner.gameObject().setActive(true);
  // With the 5 frames before hiding this makes 11 of the 12 needed. Had the 30 hidden frames
  // counted, the wait would be long over.
  frames(6);
  EXPECT_EQ(owner.marks.size(), 1u);  // its clock was held while hidden
  frames(2);
  EXPECT_EQ(owner.marks.size(), 2u);
}

TEST_F(RoutineTest, EndsWithItsOwnerAndWhenStopped) {
  RoutineHandle h = owner.startRoutine(owner.forever());
  EXPECT_TRUE(h.running());
  frames(3);
  h.stop();
  EXPECT_FALSE(h.running());
  size_t n = owner.marks.size();
  frames(3);
  EXPECT_EQ(owner.marks.size(), n);

  GameObject& other = engine->createObject("other");
  auto& o2 = other.addComponent<Owner>();
  RoutineHandle h2 = o2.startRoutine(o2.forever());
  frames(2);
  // Destruction is deferred, so the routine is checked only after the next frame has carried it
  // out.
  engine->destroy(other);
  frames(1);
  EXPECT_FALSE(h2.running());
  frames(2);  // nothing resumes into the destroyed component
  EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  owner.gameObject().setActive(false);
  // The argument is evaluated first, so the coroutine already exists when the start is refused.
  // The empty marks show that creating it runs none of its body.
  RoutineHandle h = owner.startRoutine(owner.everyFrame(2));
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(owner.marks.empty());
  EXPECT_TRUE(log.contains("inactive", Log::Level::Warning));
}

namespace {
// Starts its routine each time its object is shown, as pooled effects do.
struct StartsOnEnable : Component {
  std::vector<uint64_t> steps;  // frame of each step
  void onEnable() override { startRoutine(run()); }
  // Steps in three successive frames when left alone, so a gap or a late start shows up in the
  // recorded numbers.
  Routine run() {
    for (int i = 0; i < 3; ++i) {
      steps.push_back(engine().time().frameCount());
      co_await nextFrame();
    }
  }
};

// Shows another object from one of the frame's phases.
struct Shower : Component {
  GameObject* target = nullptr;
  bool inUpdate = false, inLateUpdate = false, inRoutine = false;
  // Runs in the first frame rather than in addComponent, which leaves the test time to set the
  // target and flags.
  void start() override {
    if (inRoutine) startRoutine(showNow());
  }
  void update() override {
    if (inUpdate) target->setActive(true);
  }
  void lateUpdate() override {
    if (inLateUpdate) target->setActive(true);
  }
  Routine showNow() {
    target->setActive(true);
    // Makes this a coroutine although it never waits; the whole body runs inside startRoutine, so
    // the target is shown while another routine is executing.
    co_return;
  }
};
}  // namespace

TEST_F(RoutineTest, ARoutineStartedWhenItsObjectIsShownRunsItsFirstStepThatFrame) {
  enum class From { BetweenFrames, Update, LateUpdate, AnotherRoutine };
  struct Case {
    const char* what;
    From from;
  };
  const std::vector<Case> cases = {{"between frames", From::BetweenFrames},
                                   {"another object's update", From::Update},
                                   {"another object's late update", From::LateUpdate},
                                   {"another object's routine", From::AnotherRoutine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& fx = engine->createObject("fx");
    fx.setActive(false);
    // Added while the object is hidden, so onEnable, and with it the routine, waits until the
    // object is shown.
    auto& starts = fx.addComponent<StartsOnEnable>();
    frames(2);
    uint64_t shownIn = engine->time().frameCount() + 1;  // the frame about to run
    if (c.from == From::BetweenFrames) {
      fx.setActive(true);
      // In the first case two frames have run: shownIn goes from 3 back to 2, and the steps must
      // be 2, 3 and 4.
      shownIn -= 1;  // shown after the last frame, before the next one
    } else {
      auto& shower = engine->createObject("shower").addComponent<Shower>();
      shower.target = &fx;
      shower.inUpdate = c.from == From::Update;
      shower.inLateUpdate = c.from == From::LateUpdate;
      shower.inRoutine = c.from == From::AnotherRoutine;
      frames(1);
      engine->destroy(shower.gameObject());
    }
    frames(3);
    EXPECT_EQ(starts.steps, (std::vector<uint64_t>{shownIn, shownIn + 1, shownIn + 2}));
    engine->destroy(fx);
    // Lets the pending destructions happen before the next case builds its own objects.
    frames(1);
  }
}

TEST_F(RoutineTest, APooledObjectShownAgainStartsItsRoutineAfresh) {
  GameObject& fx = engine->createObject("fx");
  auto& starts = fx.addComponent<StartsOnEnable>();
  frames(3);  // ran its three steps, in frames 0, 1 and 2
  ASSERT_EQ(starts.steps.size(), 3u);
  starts.steps.clear();
  fx.setActive(false);
  frames(2);
  fx.setActive(true);
  // Five frames have run by now, so the fresh run must record 5, 6 and 7.
  uint64_t shown = engine->time().frameCount();
  frames(3);
  EXPECT_EQ(starts.steps, (std::vector<uint64_t>{shown, shown + 1, shown + 2}));
}

TEST_F(RoutineTest, AParentsOnEnableSeesItsChildrenShownWithIt) {
  // The root of a pooled effect kicks off its parts' routines when shown.
  struct Root : Component {
    StartsOnEnable* part = nullptr;
    bool partActive = false;
    void onEnable() override {
      // Does nothing if enabled before the test has linked the part.
      if (!part) return;
      partActive = part->gameObject().activeInHierarchy();
      part->startRoutine(part->run());
    }
  };
  GameObject& fx = engine->createObject("fx");
  GameObject& child = engine->createObject("spark", &fx);
  fx.setActive(false);
  auto& root = fx.addComponent<Root>();
  auto& part = child.addComponent<StartsOnEnable>();
  root.part = &part;
  frames(1);
  // The whole subtree must count as active before the root's onEnable runs, or starting the part's
  // routine would be refused with the warning checked below.
  fx.setActive(true);
  uint64_t shown = engine->time().frameCount();
  EXPECT_TRUE(root.partActive);
  frames(2);
  // Its own onEnable routine and the one the root started, both from that frame.
  EXPECT_EQ(part.steps, (std::vector<uint64_t>{shown, shown, shown + 1, shown + 1, shown + 2, shown + 2}));
  EXPECT_FALSE(log.contains("inactive", Log::Level::Warning));
}

TEST_F(RoutineTest, AComponentBuiltInAScopeStartsItsRoutineWhenTheScopeCloses) {
  StartsOnEnable* starts = nullptr;
  {
    // Holds back awake and onEnable for what is built inside it until the closing brace.
    Engine::BuildScope scope(*engine);
    starts = &engine->createObject("fx").addComponent<StartsOnEnable>();
    EXPECT_TRUE(starts->steps.empty());  // not woken while being built
  }
  EXPECT_EQ(starts->steps, (std::vector<uint64_t>{0}));
  frames(1);
  EXPECT_EQ(starts->steps, (std::vector<uint64_t>{0, 1}));
}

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
      co_await nextFrame();
    }
  }
  Routine waitScaled(double s) {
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
  engine->destroy(other);
  frames(1);
  EXPECT_FALSE(h2.running());
  frames(2);  // nothing resumes into the destroyed component
  EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  owner.gameObject().setActive(false);
  RoutineHandle h = owner.startRoutine(owner.everyFrame(2));
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(owner.marks.empty());
  EXPECT_TRUE(log.contains("inactive", Log::Level::Warning));
}

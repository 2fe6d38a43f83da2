#include <vector>

#include "EngineFixture.h"
#include "engine/core/Component.h"

using namespace eng;

namespace {
struct StepCounter : Component {
  int fixed = 0, updates = 0;
  float fixedDelta = 0.f;
  void fixedUpdate() override {
    ++fixed;
    fixedDelta = engine().time().deltaTime();
  }
  void update() override { ++updates; }
};
}  // namespace

class FrameLoopTest : public EngineTest {};

TEST_F(FrameLoopTest, FixedStepsFollowTheAccumulatedScaledTime) {
  auto& c = engine->createObject("c").addComponent<StepCounter>();
  frames(1, 0.05f);  // start() runs on the first frame; fixed steps need a started component
  c.fixed = 0;
  std::vector<int> perFrame;
  for (int i = 0; i < 4; ++i) {
    int before = c.fixed;
    engine->frame(0.05f);
    perFrame.push_back(c.fixed - before);
  }
  // 0.05 s frames on a 0.02 s step: 2.5 steps a frame on average.
  EXPECT_EQ(perFrame, (std::vector<int>{3, 2, 3, 2}));
  EXPECT_FLOAT_EQ(c.fixedDelta, 0.02f);

  engine->time().setTimeScale(0.5f);
  int before = c.fixed;
  frames(10, 0.04f);  // 0.2 s of game time
  EXPECT_EQ(c.fixed - before, 10);

  EXPECT_TRUE(engine->time().setFixedDeltaTime(0.01f));
  EXPECT_FALSE(engine->time().setFixedDeltaTime(0.f));
  EXPECT_FALSE(engine->time().setFixedDeltaTime(-1.f));
  EXPECT_FLOAT_EQ(engine->time().fixedDeltaTime(), 0.01f);
}

TEST_F(FrameLoopTest, DeltaIsClampedAndScaled) {
  engine->time().setTimeScale(0.5f);
  engine->frame(1.0f);  // a stall
  EXPECT_FLOAT_EQ(engine->time().unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(engine->time().deltaTime(), 0.05f);
  EXPECT_NEAR(engine->time().time(), 0.05, 1e-7);
  EXPECT_NEAR(engine->time().unscaledTime(), 0.1, 1e-7);
  engine->time().setTimeScale(0.f);
  engine->frame(0.02f);
  EXPECT_FLOAT_EQ(engine->time().deltaTime(), 0.f);
  EXPECT_FLOAT_EQ(engine->time().unscaledDeltaTime(), 0.02f);
  engine->time().setTimeScale(-3.f);
  EXPECT_EQ(engine->time().timeScale(), 0.f);
  EXPECT_EQ(engine->time().frameCount(), 2u);
}

TEST_F(FrameLoopTest, SameSeedReplaysTheSameRun) {
  auto run = [](uint64_t seed) {
    Log l;
    l.setStderr(false);
    HeadlessPlatform p((std::filesystem::temp_directory_path() / "motomerge-tests" / "replay").string());
    Engine e(p, l, seed);
    struct Wander : Component {
      void update() override {
        Vec3 step(engine().random().range(-1.f, 1.f), 0.f, engine().random().range(0.f, 1.f));
        transform().translate(step * engine().time().deltaTime());
      }
    };
    GameObject& o = e.createObject("o");
    o.addComponent<Wander>();
    for (int i = 0; i < 120; ++i) e.frame(1.f / 60.f);
    return o.transform().position();
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

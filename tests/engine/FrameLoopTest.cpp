#include <cmath>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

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

// A platform that counts the sound devices asked of it.
struct CountingAudioPlatform : HeadlessPlatform {
  using HeadlessPlatform::HeadlessPlatform;
  int opened = 0;
  std::unique_ptr<AudioDevice> openAudio(Mixer&, Log&) override {
    ++opened;
    return std::make_unique<NullAudioDevice>();
  }
};

// Probing the sound system may take a while, so the device opens only after
// the first frame, once, and the engine can be built and torn down without it.
TEST(FrameLoopAudio, TheSoundDeviceOpensOnceAfterTheFirstFrame) {
  CountingAudioPlatform platform(testTempDir().string());
  Log log;
  log.setStderr(false);
  {
    Engine unused(platform, log, 1);
  }
  EXPECT_EQ(platform.opened, 0) << "an engine that never ran a frame opens nothing";
  Engine e(platform, log, 1);
  e.frame(1.f / 60.f);
  EXPECT_EQ(platform.opened, 0) << "the first frame is shown first";
  for (int i = 0; i < 5; ++i) e.frame(1.f / 60.f);
  EXPECT_EQ(platform.opened, 1);
}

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

TEST_F(FrameLoopTest, GameDeltaIsClampedAndScaledWhileRealTimeIsKept) {
  struct Case {
    float dt, scale;
    float unscaled, scaled;  // the deltas the frame reports
  };
  // The game delta never exceeds maximumDeltaTime (0.1 s) before scaling; the
  // unscaled one is real time, bounded only at 1 s.
  for (Case c : {Case{1.f, 0.5f, 1.f, 0.05f}, Case{0.25f, 1.f, 0.25f, 0.1f}, Case{0.05f, 2.f, 0.05f, 0.1f},
                 Case{5.f, 1.f, 1.f, 0.1f}, Case{0.02f, 0.f, 0.02f, 0.f}}) {
    engine->time().setTimeScale(c.scale);
    double time = engine->time().time(), real = engine->time().unscaledTime();
    engine->frame(c.dt);
    EXPECT_FLOAT_EQ(engine->time().unscaledDeltaTime(), c.unscaled) << c.dt;
    EXPECT_FLOAT_EQ(engine->time().deltaTime(), c.scaled) << c.dt;
    EXPECT_NEAR(engine->time().time() - time, c.scaled, 1e-6) << c.dt;
    EXPECT_NEAR(engine->time().unscaledTime() - real, c.unscaled, 1e-6) << c.dt;
  }
  engine->time().setTimeScale(-3.f);
  EXPECT_EQ(engine->time().timeScale(), 0.f);
  EXPECT_EQ(engine->time().frameCount(), 5u);
}

TEST_F(FrameLoopTest, ADeltaThatIsNotATimeCountsAsNothingWithAWarning) {
  engine->time().setTimeScale(1.f);
  for (float dt : {-0.5f, std::nanf("")}) {
    log.clearCaptured();
    double real = engine->time().unscaledTime();
    engine->frame(dt);
    EXPECT_EQ(engine->time().deltaTime(), 0.f) << dt;
    EXPECT_EQ(engine->time().unscaledDeltaTime(), 0.f) << dt;
    EXPECT_EQ(engine->time().unscaledTime(), real) << dt;
    EXPECT_TRUE(log.contains("is not a time", Log::Level::Warning)) << dt;
  }
}

TEST_F(FrameLoopTest, RealTimeWaitsKeepTheirLengthAtLowFrameRates) {
  struct RealWait : Component {
    uint64_t resumedAt = 0;
    Routine wait() {
      co_await realSeconds(1.0);
      resumedAt = engine().time().frameCount();
    }
  };
  auto& waiter = engine->createObject("waiter").addComponent<RealWait>();
  waiter.startRoutine(waiter.wait());
  uint64_t realCallAt = 0, gameCallAt = 0;
  engine->tweens().delayedCall(1.f, [&] { realCallAt = engine->time().frameCount(); }, TweenClock::Unscaled);
  engine->tweens().delayedCall(1.f, [&] { gameCallAt = engine->time().frameCount(); });
  // 4 fps: each frame is 0.25 s of real time but only 0.1 s of game time.
  frames(3, 0.25f);
  EXPECT_EQ(realCallAt, 0u);
  EXPECT_EQ(waiter.resumedAt, 0u);
  frames(1, 0.25f);
  EXPECT_EQ(realCallAt, 4u);
  EXPECT_EQ(waiter.resumedAt, 4u);
  EXPECT_FLOAT_EQ(engine->time().deltaTime(), 0.1f);
  EXPECT_EQ(gameCallAt, 0u);  // 0.4 s of game time so far
  frames(6, 0.25f);
  EXPECT_EQ(gameCallAt, 10u);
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

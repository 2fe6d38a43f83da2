#include "EngineFixture.h"
#include "engine/fx/Camera.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"

using namespace eng;

class EffectsTest : public EngineTest {};

TEST_F(EffectsTest, ParticlesBurstAtTheirTimeAndEmitAtTheirRate) {
  GameObject& o = engine->createObject("coins");
  auto& ps = o.addComponent<ParticleSystem>();
  ps.rateOverTime = 0.f;
  ps.duration = 1.f;
  ps.startLifetime = 5.f;
  ps.bursts.push_back({0.5f, 3});
  frames(4, 0.1f);
  EXPECT_EQ(ps.particles().size(), 0u);
  frames(2, 0.1f);
  EXPECT_EQ(ps.particles().size(), 3u);
  frames(10, 0.1f);  // the next cycle bursts again
  EXPECT_EQ(ps.particles().size(), 6u);

  ps.clear();
  ps.bursts.clear();
  ps.rateOverTime = 20.f;
  frames(10, 0.1f);
  EXPECT_EQ(ps.particles().size(), 20u);
  ps.emissionEnabled = false;
  frames(10, 0.1f);
  EXPECT_EQ(ps.particles().size(), 20u);  // lifetime 5 s: none died yet, none added
  ps.startLifetime = 0.3f;
  ps.clear();
  ps.emit(4);
  frames(4, 0.1f);
  EXPECT_EQ(ps.particles().size(), 0u);
}

TEST_F(EffectsTest, ParticlesStopWhenNotLooping) {
  auto& ps = engine->createObject("puff").addComponent<ParticleSystem>();
  ps.looping = false;
  ps.duration = 0.5f;
  ps.rateOverTime = 10.f;
  ps.startLifetime = 0.2f;
  frames(10, 0.1f);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isAlive());
  ps.play();
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(EffectsTest, TrailRecordsOnlyWhileEmitting) {
  GameObject& o = engine->createObject("bike");
  auto& trail = o.addComponent<Trail>();
  trail.time = 0.5f;
  for (int i = 0; i < 5; ++i) {
    o.transform().translate({0.f, 0.f, 1.f});
    frames(1, 0.05f);
  }
  EXPECT_EQ(trail.points().size(), 5u);
  trail.emitting = false;
  for (int i = 0; i < 20; ++i) {
    o.transform().translate({0.f, 0.f, 1.f});
    frames(1, 0.05f);
  }
  EXPECT_TRUE(trail.points().empty());  // the old points aged out, no new ones
}

TEST_F(EffectsTest, CameraProjectsAndUnprojectsScreenPoints) {
  engine->setScreenSize({540.f, 960.f});
  auto& cam = engine->createObject("cam").addComponent<Camera>();
  cam.fieldOfView = 60.f;
  Ray centre = cam.screenPointToRay({270.f, 480.f});
  EXPECT_NEAR(centre.direction.z, 1.f, 1e-5f);
  Vec3 w = cam.screenToWorldPoint({400.f, 100.f, 12.f});
  Vec3 back = cam.worldToScreenPoint(w);
  EXPECT_NEAR(back.x, 400.f, 1e-2f);
  EXPECT_NEAR(back.y, 100.f, 1e-2f);
  EXPECT_NEAR(back.z, 12.f, 1e-4f);
  Ray r = cam.screenPointToRay({400.f, 100.f});
  EXPECT_NEAR(glm::dot(r.direction, glm::normalize(w)), 1.f, 1e-5f);
}

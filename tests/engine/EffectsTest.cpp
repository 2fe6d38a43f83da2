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

TEST_F(EffectsTest, ACameraKeepingItsWidthSeesTheSameSidesOnATallerScreenAndMoreAboveAndBelow) {
  auto& cam = engine->createObject("cam").addComponent<Camera>();
  cam.fieldOfView = 60.f;
  cam.keepWidthBelowAspect = 9.f / 16.f;
  // A point on the right edge of a 9:16 view, and one on its top edge.
  engine->setScreenSize({1080.f, 1920.f});
  const Vec3 side = cam.screenToWorldPoint({1080.f, 960.f, 10.f});
  const Vec3 top = cam.screenToWorldPoint({540.f, 1920.f, 10.f});
  EXPECT_FLOAT_EQ(cam.verticalFov(9.f / 16.f), 60.f);
  EXPECT_FLOAT_EQ(cam.verticalFov(1.f), 60.f) << "a wider screen keeps the vertical view";
  // 19.5:9: the side point still lands on the edge, the top one well inside.
  engine->setScreenSize({1080.f, 2340.f});
  EXPECT_GT(cam.verticalFov(1080.f / 2340.f), 60.f);
  EXPECT_NEAR(cam.worldToScreenPoint(side).x, 1080.f, 0.5f);
  EXPECT_NEAR(cam.worldToScreenPoint(side).y, 1170.f, 0.5f);
  const Vec3 topNow = cam.worldToScreenPoint(top);
  EXPECT_LT(topNow.y, 2340.f - 100.f);
  EXPECT_GT(topNow.y, 1170.f);
  // Rays and projection agree on the wider view.
  const Ray r = cam.screenPointToRay({1080.f, 1170.f});
  EXPECT_NEAR(glm::dot(r.direction, glm::normalize(side)), 1.f, 1e-5f);
  const Vec4 clip = cam.projectionMatrix(1080.f / 2340.f) * cam.viewMatrix() * Vec4(side, 1.f);
  EXPECT_NEAR(clip.x / clip.w, 1.f, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w, 0.f, 1e-4f);
}

namespace {
float farthestFrom(const std::vector<Particle>& ps, Vec3 p) {
  float d = 0.f;
  for (const Particle& q : ps) d = std::max(d, glm::length(q.position - p));
  return d;
}
}  // namespace

TEST_F(EffectsTest, AOneShotShownAgainReplays) {
  enum class Again { Reactivate, PlayAfterItEnded, PlayWhileItRuns, ReenableComponent };
  struct Case {
    const char* what;
    Again how;
    int framesBefore;  // of 0.1 s
  };
  const std::vector<Case> cases = {{"object shown again", Again::Reactivate, 10},
                                   {"play() after it ended", Again::PlayAfterItEnded, 10},
                                   {"play() while it still runs", Again::PlayWhileItRuns, 1},
                                   {"component enabled again", Again::ReenableComponent, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = engine->createObject("hit");
    ParticleSystem* ps = nullptr;
    {
      Engine::BuildScope scope(*engine);  // set up before it wakes, as a template does
      ps = &o.addComponent<ParticleSystem>();
      ps->looping = false;
      ps->duration = 0.5f;
      ps->rateOverTime = 0.f;
      ps->startLifetime = 0.3f;
      ps->bursts.push_back({0.f, 3});
    }
    frames(1, 0.1f);
    EXPECT_EQ(ps->particles().size(), 3u);
    frames(c.framesBefore, 0.1f);
    switch (c.how) {
      case Again::Reactivate:
        o.setActive(false);
        frames(2, 0.1f);
        o.setActive(true);
        break;
      case Again::PlayAfterItEnded:
      case Again::PlayWhileItRuns: ps->play(); break;
      case Again::ReenableComponent:
        ps->setEnabled(false);
        ps->setEnabled(true);
        break;
    }
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->cycleTime(), 0.f, 1e-6f);
    size_t before = ps->particles().size();
    frames(1, 0.1f);
    EXPECT_EQ(ps->particles().size(), before + 3);  // the burst fired again
    frames(10, 0.1f);
    EXPECT_FALSE(ps->isAlive());
    engine->destroyImmediate(o);
  }
}

TEST_F(EffectsTest, ALoopingEffectShownAgainElsewhereStartsCleanThere) {
  GameObject& o = engine->createObject("smoke");
  auto& ps = o.addComponent<ParticleSystem>();
  ps.rateOverTime = 20.f;
  ps.startLifetime = 5.f;
  ps.startSpeed = 0.f;
  frames(10, 0.1f);
  ASSERT_FALSE(ps.particles().empty());
  o.setActive(false);
  EXPECT_TRUE(ps.particles().empty());  // hidden: nothing left to draw at the old place
  Vec3 there{100.f, 0.f, 0.f};
  o.transform().setPosition(there);
  o.setActive(true);
  frames(3, 0.1f);
  ASSERT_FALSE(ps.particles().empty());
  EXPECT_LT(farthestFrom(ps.particles(), there), 1e-3f);
  EXPECT_NEAR(ps.cycleTime(), 0.3f, 1e-4f);

  // play() on one that loops and plays already changes nothing.
  size_t n = ps.particles().size();
  ps.play();
  EXPECT_NEAR(ps.cycleTime(), 0.3f, 1e-4f);
  EXPECT_EQ(ps.particles().size(), n);
}

TEST_F(EffectsTest, ATrailShownAgainElsewhereHasNoStreakFromTheOldPlace) {
  // Longest joined segment of the ribbon, as the renderer draws it.
  auto longestJoin = [](const Trail& t) {
    float d = 0.f;
    const auto& pts = t.points();
    for (size_t i = 1; i < pts.size(); ++i)
      if (!pts[i].startsRibbon) d = std::max(d, glm::length(pts[i].position - pts[i - 1].position));
    return d;
  };
  GameObject& o = engine->createObject("bike");
  auto& trail = o.addComponent<Trail>();
  trail.time = 2.f;
  auto ride = [&](int n) {
    for (int i = 0; i < n; ++i) {
      o.transform().translate({0.f, 0.f, 0.5f});
      frames(1, 0.05f);
    }
  };
  ride(5);
  ASSERT_EQ(trail.points().size(), 5u);

  // Hidden, moved far away, shown: only points from the new place.
  o.setActive(false);
  o.transform().setPosition({50.f, 0.f, 0.f});
  o.setActive(true);
  ride(4);
  ASSERT_EQ(trail.points().size(), 4u);
  for (const auto& p : trail.points()) EXPECT_NEAR(p.position.x, 50.f, 1e-4f);
  EXPECT_NEAR(longestJoin(trail), 0.5f, 1e-4f);

  // Emitting paused, moved, resumed before the old tail faded: two ribbons.
  trail.emitting = false;
  frames(1, 0.05f);
  o.transform().setPosition({-50.f, 0.f, 0.f});
  trail.emitting = true;
  ride(3);
  EXPECT_EQ(trail.points().size(), 7u);  // the old tail still fades out
  EXPECT_NEAR(longestJoin(trail), 0.5f, 1e-4f);
}

// A panel hanging from a camera keeps every corner where it was on screen as
// the view widens and narrows, and returns exactly to its rest placement.
TEST_F(EffectsTest, APanelKeptToScreenSizeStaysPutAsTheViewWidens) {
  engine->setScreenSize({540.f, 960.f});
  GameObject& camObj = engine->createObject("cam");
  camObj.transform().setPosition({1.f, 3.f, -8.f});
  camObj.transform().setEulerAngles({18.f, 5.f, 0.f});
  auto& cam = camObj.addComponent<Camera>();
  cam.fieldOfView = 60.f;
  GameObject& panel = engine->createObject("panel", &camObj);
  panel.transform().setLocalScale(Vec3(0.5f));
  GameObject& corner = engine->createObject("corner", &panel);
  corner.transform().setLocalPosition({1.2f, -0.8f, 4.f});
  auto& keep = panel.addComponent<KeepScreenSize>();
  keep.referenceFov = 60.f;
  keep.depth = 2.f;  // the corner's depth in the camera's space
  frames(1);
  const Vec3 atRest = cam.worldToScreenPoint(corner.transform().position());
  for (float fov : {85.f, 40.f, 72.5f}) {
    SCOPED_TRACE(fov);
    cam.fieldOfView = fov;
    frames(1);
    const Vec3 now = cam.worldToScreenPoint(corner.transform().position());
    EXPECT_NEAR(now.x, atRest.x, 0.05f);
    EXPECT_NEAR(now.y, atRest.y, 0.05f);
  }
  cam.fieldOfView = 60.f;
  frames(1);
  EXPECT_NEAR(glm::length(panel.transform().localPosition()), 0.f, 1e-5f);
}

// An emitter with a box spreads its start points over the box, in its own
// axes, and no further; without one every particle starts at the emitter.
TEST_F(EffectsTest, ParticlesStartWithinTheEmitBoxTurnedWithTheEmitter) {
  GameObject& o = engine->createObject("wind");
  o.transform().setPosition({2.f, 1.f, 5.f});
  o.transform().setEulerAngles({0.f, 90.f, 0.f});  // local x is now world -z
  auto& ps = o.addComponent<ParticleSystem>();
  ps.rateOverTime = 0.f;
  ps.startSpeed = 0.f;
  ps.emitBox = {6.f, 2.f, 0.f};
  ps.emit(200);
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Particle& p : ps.particles()) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
  }
  EXPECT_NEAR(hi.x - lo.x, 0.f, 1e-4f);
  EXPECT_GT(hi.z - lo.z, 5.f);
  EXPECT_LE(hi.z - lo.z, 6.f + 1e-4f);
  EXPECT_GT(hi.y - lo.y, 1.5f);
  EXPECT_LE(hi.y - lo.y, 2.f + 1e-4f);
  ps.clear();
  ps.emitBox = Vec3(0.f);
  ps.emit(5);
  for (const Particle& p : ps.particles()) EXPECT_NEAR(glm::length(p.position - Vec3(2.f, 1.f, 5.f)), 0.f, 1e-5f);
}

// The main camera is the active one with the highest depth; a hidden or a
// destroyed camera is never picked.
TEST_F(EffectsTest, TheMainCameraIsTheDeepestActiveOneAndForgetsDestroyedOnes) {
  auto& low = engine->createObject("low").addComponent<Camera>();
  GameObject& highObj = engine->createObject("high");
  auto& high = highObj.addComponent<Camera>();
  high.depth = 3;
  frames(1);
  EXPECT_EQ(Camera::main(*engine), &high);
  highObj.setActive(false);
  EXPECT_EQ(Camera::main(*engine), &low);
  highObj.setActive(true);
  engine->destroy(highObj);
  frames(1);
  EXPECT_EQ(Camera::main(*engine), &low);
  EXPECT_EQ(engine->cameraRegistry().size(), 1u);
}

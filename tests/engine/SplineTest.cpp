/*
 * Measures curves by distance along them: sample() turns a distance into a position, tangent, up
 * vector and rotation, and distances outside the curve wrap round first. The scene tests then run
 * a curve through its object's transform, and drive a camera towards a target over engine frames
 * before snapping it there.
 */
#include "EngineFixture.h"
#include "engine/spline/ChaseCamera.h"
#include "engine/spline/Spline.h"

using namespace eng;

TEST(SplineCurve, StraightLineMeasuresItsLength) {
  SplineCurve c({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, false);
  EXPECT_NEAR(c.length(), 100.f, 0.01f);
  SplineSample s = c.sample(25.f);
  EXPECT_NEAR(glm::length(s.position - Vec3(0, 0, 25)), 0.f, 0.01f);
  EXPECT_NEAR(s.tangent.z, 1.f, 1e-4f);
  EXPECT_NEAR(s.up.y, 1.f, 1e-4f);
  EXPECT_NEAR(angleBetween(s.rotation, identityQuat()), 0.f, 0.01f);
}

TEST(SplineCurve, DistancesWrapPastEitherEnd) {
  SplineCurve open({{0, 0, 0}, {0, 0, 100}}, false);
  struct Case {
    float d, expected;
  };
  // On a length of 100, 130 gives 30, -10 gives 90 and 250 gives 50. The full length itself gives
  // 0, so even an open curve sampled at its length returns its start.
  for (Case c : {Case{130.f, 30.f}, Case{-10.f, 90.f}, Case{100.f, 0.f}, Case{250.f, 50.f}}) {
    EXPECT_NEAR(open.wrap(c.d), c.expected, 1e-3f) << c.d;
    EXPECT_NEAR(open.sample(c.d).position.z, c.expected, 0.01f) << c.d;
  }
  EXPECT_EQ(open.wrap(std::nanf("")), 0.f);
}

TEST(SplineCurve, ClosedLoopComesBackToItsStart) {
  // Through the corners of a square of side 100, swinging out between them.
  std::vector<Vec3> corners{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
  SplineCurve loop(corners, true);
  // The straight sides add up to 400, so a curve that bends between the same corners must be
  // longer.
  EXPECT_GT(loop.length(), 400.f);
  EXPECT_LT(loop.length(), 500.f);
  for (const Vec3& c : corners) EXPECT_NEAR(glm::length(loop.position(loop.closestDistance(c)) - c), 0.f, 2.f);
  Vec3 start = loop.sample(0.f).position;
  Vec3 again = loop.sample(loop.length() * 3.f).position;
  EXPECT_NEAR(glm::length(start - again), 0.f, 0.01f);
  // Evenly spaced samples are evenly spaced along the curve.
  float step = loop.length() / 64.f;
  for (int i = 0; i < 64; ++i) {
    float chord = glm::length(loop.sample(step * (i + 1)).position - loop.sample(step * i).position);
    // A chord is never longer than its arc, so even spacing is checked with 5 percent of slack.
    EXPECT_NEAR(chord, step, step * 0.05f) << i;
  }
  EXPECT_NEAR(loop.closestDistance(loop.sample(123.f).position), 123.f, 2.f);
}

TEST(SplineCurve, BankedUpVectorsStayPerpendicular) {
  Vec3 tilt = glm::normalize(Vec3(1, 1, 0));
  SplineCurve c({{0, 0, 0}, {0, 0, 100}}, false, {tilt, tilt});
  SplineSample s = c.sample(40.f);
  EXPECT_NEAR(glm::dot(s.up, s.tangent), 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(s.up - tilt), 0.f, 1e-3f);
  EXPECT_NEAR(glm::length(s.rotation * axis::up - s.up), 0.f, 1e-3f);
}

class SplineSceneTest : public EngineTest {};

TEST_F(SplineSceneTest, SceneSplineSamplesInWorldSpace) {
  GameObject& track = engine->createObject("track");
  auto& sp = track.addComponent<Spline>();
  sp.curve.set({{0, 0, 0}, {0, 0, 100}}, false);
  track.transform().setPosition({10.f, 0.f, 0.f});
  // A yaw of 90 degrees turns the curve's +Z into +X, so 20 units along it lie at x = 10 + 20 =
  // 30.
  track.transform().setLocalEulerAngles({0.f, 90.f, 0.f});
  SplineSample s = sp.sample(20.f);
  EXPECT_NEAR(glm::length(s.position - Vec3(30.f, 0.f, 0.f)), 0.f, 0.01f);
  EXPECT_NEAR(s.tangent.x, 1.f, 1e-4f);
  EXPECT_NEAR(sp.length(), 100.f, 0.01f);
}

TEST_F(SplineSceneTest, ChaseCameraClosesOnItsPointsWithinTheFollowTime) {
  GameObject& target = engine->createObject("target");
  GameObject& look = engine->createObject("look");
  look.transform().setPosition({0.f, 0.f, 50.f});
  target.transform().setPosition({0.f, 5.f, -10.f});
  auto& cam = engine->createObject("cam").addComponent<ChaseCamera>();
  cam.moveTo = Ref<GameObject>(target);
  cam.lookAt = Ref<GameObject>(look);
  cam.followTime = 0.5f;
  frames(30);  // 0.5 s
  Vec3 p = cam.transform().position();
  float gap = glm::length(p - target.transform().position());
  // The camera starts at the origin, about 11.18 from the target, so under 1.12 may remain; a gap
  // of exactly 0 would mean it jumped instead of easing.
  EXPECT_LT(gap, glm::length(target.transform().position()) * 0.1f);
  EXPECT_GT(gap, 0.f);
  cam.snap();
  EXPECT_EQ(cam.transform().position(), target.transform().position());
  Vec3 f = cam.transform().forward();
  Vec3 want = glm::normalize(look.transform().position() - target.transform().position());
  EXPECT_NEAR(glm::dot(f, want), 1.f, 1e-4f);
}

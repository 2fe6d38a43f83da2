/*
 * Checks culling and draw grouping on small scenes whose answers can be worked out by hand.
 * Spheres are tested against a perspective and an orthographic frustum, both built from a plain
 * matrix. The sphere helpers are then tested alone: enclosing points, carrying a sphere through a
 * matrix and measuring its size on screen. The last test groups keys into draw batches. No engine
 * is built and no state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

#include "engine/fx/DrawBatches.h"
#include "engine/math/Frustum.h"
#include "SquareCamera.h"

using namespace eng;


TEST(Frustum, KeepsWhatTheCameraCanSeeAndDropsWhatItCannot) {
  Frustum f(squareCamera());
  // |-11 + 10| / sqrt(2) is about 0.707, so a radius of 0.757 reaches the plane and 0.657 falls
  // short. Plane normals left without unit length would measure 1 here and drop both.
  const float edgeGap = 1.f / std::sqrt(2.f);  // distance of (-11, 0, 10) from the left plane x = -z
  struct Case {
    const char* what;
    Sphere s;
    bool seen;
  };
  for (const Case& c : {
           Case{"straight ahead", {{0.f, 0.f, 10.f}, 0.5f}, true},
           Case{"behind the eye", {{0.f, 0.f, -5.f}, 1.f}, false},
           Case{"across the near plane", {{0.f, 0.f, 0.5f}, 1.f}, true},
           Case{"past the far plane", {{0.f, 0.f, 102.f}, 1.f}, false},
           Case{"reaching back over the far plane", {{0.f, 0.f, 102.f}, 3.f}, true},
           Case{"left of the view, its edge just inside", {{-11.f, 0.f, 10.f}, edgeGap + 0.05f}, true},
           Case{"left of the view, its edge just outside", {{-11.f, 0.f, 10.f}, edgeGap - 0.05f}, false},
           Case{"right of the view", {{11.f, 0.f, 10.f}, 0.5f}, false},
           Case{"above the view", {{0.f, 11.f, 10.f}, 0.5f}, false},
           Case{"below the view, its edge inside", {{0.f, -11.f, 10.f}, 1.f}, true},
           Case{"around the eye", {{0.f, 0.f, 0.f}, 5.f}, true},
       })
    EXPECT_EQ(f.intersects(c.s), c.seen) << c.what;
}

TEST(Frustum, AnOrthographicBoxCutsOnAllSixSides) {
  // What a shadow-casting light sees: a box 10 wide and high, 1 to 50 deep.
  Mat4 view = glm::lookAtLH(Vec3(0.f, 20.f, 0.f), Vec3(0.f), Vec3(0.f, 0.f, 1.f));
  // The light looks down from y = 20, so depth is 20 - y: y = 25 gives -5, before the near side at
  // 1, and y = -40 gives 60, past the far side at 50.
  Frustum box(glm::orthoLH_NO(-5.f, 5.f, -5.f, 5.f, 1.f, 50.f) * view);
  EXPECT_TRUE(box.intersects({{0.f, 0.f, 0.f}, 0.1f}));
  EXPECT_TRUE(box.intersects({{5.5f, 0.f, 0.f}, 0.6f}));
  EXPECT_FALSE(box.intersects({{5.5f, 0.f, 0.f}, 0.4f}));
  EXPECT_FALSE(box.intersects({{0.f, 0.f, -6.f}, 0.5f}));
  EXPECT_FALSE(box.intersects({{0.f, 25.f, 0.f}, 1.f}));   // behind the light
  EXPECT_FALSE(box.intersects({{0.f, -40.f, 0.f}, 1.f}));  // past its far side
}

// No points must give radius 0. The box's half sizes are 2, 1 and 4, so its corners lie sqrt(21),
// about 4.58, from the centre.
TEST(Frustum, BoundingSphereHoldsEveryPoint) {
  EXPECT_EQ(boundingSphere({}).radius, 0.f);
  std::vector<Vec3> corners;
  for (float x : {-1.f, 3.f})
    for (float y : {0.f, 2.f})
      for (float z : {-4.f, 4.f}) corners.push_back({x, y, z});
  Sphere s = boundingSphere(corners);
  EXPECT_FLOAT_EQ(s.centre.x, 1.f);
  EXPECT_FLOAT_EQ(s.centre.y, 1.f);
  EXPECT_FLOAT_EQ(s.centre.z, 0.f);
  EXPECT_FLOAT_EQ(s.radius, std::sqrt(4.f + 1.f + 16.f));
  // A lopsided cloud: far points must still be inside.
  std::vector<Vec3> cloud = {{0.f, 0.f, 0.f}, {0.1f, 0.f, 0.f}, {0.2f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {0.f, 7.f, 0.f}};
  Sphere c = boundingSphere(cloud);
  for (const Vec3& p : cloud) EXPECT_LE(glm::distance(p, c.centre), c.radius + 1e-5f);
}

// The radius takes the largest scale, 3, although the centre lies on the X axis, whose scale is 1:
// 0.5 * 3 = 1.5. A smaller factor would let geometry stick out of the sphere along Y.
TEST(Frustum, TransformedSphereGrowsByTheLargestScale) {
  Mat4 m = glm::translate(Mat4(1.f), Vec3(5.f, 0.f, -2.f));
  m = glm::rotate(m, glm::radians(90.f), Vec3(0.f, 1.f, 0.f));
  m = glm::scale(m, Vec3(1.f, 3.f, 2.f));
  Sphere s = transformSphere({{1.f, 0.f, 0.f}, 0.5f}, m);
  EXPECT_NEAR(s.radius, 1.5f, 1e-5f);
  // The local +X point turned a quarter about Y lands on -Z.
  EXPECT_NEAR(s.centre.x, 5.f, 1e-5f);
  EXPECT_NEAR(s.centre.z, -3.f, 1e-5f);
}

TEST(Frustum, ProjectedRadiusShrinksWithDistance) {
  // 90 degrees over 1000 px: at distance d a ball of radius r spans r / d * 500 px.
  struct Case {
    float distance, radius, px;
  };
  // The distance that counts is to the ball's near side: 11 - 1 = 10 gives 1 / 10 * 500 = 50 px,
  // and 12 - 2 = 10 gives 100 px.
  for (Case c : {Case{11.f, 1.f, 50.f}, Case{101.f, 1.f, 5.f}, Case{12.f, 2.f, 100.f}})
    EXPECT_NEAR(projectedRadiusPx({{0.f, 0.f, c.distance}, c.radius}, Vec3(0.f), 90.f, 1000.f), c.px, 1e-3f)
        << c.distance << " " << c.radius;
  float inf = std::numeric_limits<float>::infinity();
  // An eye inside the ball, or a field of view of zero, has no finite size to report and gives
  // infinity.
  EXPECT_EQ(projectedRadiusPx({{0.f, 0.f, 1.f}, 2.f}, Vec3(0.f), 60.f, 960.f), inf);
  EXPECT_EQ(projectedRadiusPx({{0.f, 0.f, 10.f}, 1.f}, Vec3(0.f), 0.f, 960.f), inf);
}

TEST(DrawBatches, GroupsByKeyInFirstSeenOrderKeepingEachGroupsOrder) {
  // Only the addresses of these three matter, as distinct keys; their values are not read.
  int box = 0, ball = 0, road = 0;
  struct Case {
    const char* what;
    std::vector<const void*> keys;
    std::vector<std::pair<const void*, std::vector<size_t>>> batches;
  };
  for (const Case& c : {
           Case{"nothing", {}, {}},
           Case{"one of each", {&road, &box}, {{&road, {0}}, {&box, {1}}}},
           Case{"interleaved", {&box, &ball, &box, &road, &ball, &box},
                {{&box, {0, 2, 5}}, {&ball, {1, 4}}, {&road, {3}}}},
           Case{"all alike", {&ball, &ball, &ball}, {{&ball, {0, 1, 2}}}},
       }) {
    std::vector<DrawBatch> got = batchByKey(c.keys);
    // A wrong batch count has to end the test here, since the loop below indexes the expected
    // batches by the number received.
    ASSERT_EQ(got.size(), c.batches.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key, c.batches[i].first) << c.what << " batch " << i;
      EXPECT_EQ(got[i].items, c.batches[i].second) << c.what << " batch " << i;
    }
  }
}

#include <gtest/gtest.h>

#include "content/RoadMesh.h"

using namespace eng;

TEST(RoadStrip, FollowsTheCurveAtItsWidth) {
  SplineCurve straight({{0, 0, 0}, {0, 0, 100}}, false);
  auto m = content::roadStrip(straight, 7.f, 0.f, 100.f, 4.f);
  ASSERT_EQ(m->positions.size(), 2u * 26u);
  EXPECT_EQ(m->indices.size(), 6u * 25u);
  EXPECT_NEAR(m->positions[0].x, -3.5f, 1e-4f);
  EXPECT_NEAR(m->positions[1].x, 3.5f, 1e-4f);
  EXPECT_NEAR(m->positions.back().z, 100.f, 0.01f);
  for (const Vec3& n : m->normals) EXPECT_NEAR(n.y, 1.f, 1e-4f);

  SplineCurve bend({{0, 0, 0}, {0, 0, 50}, {50, 0, 100}}, false);
  auto b = content::roadStrip(bend, 6.f, 0.f, bend.length(), 3.f);
  for (size_t i = 0; i + 1 < b->positions.size(); i += 2)
    EXPECT_NEAR(glm::length(b->positions[i + 1] - b->positions[i]), 6.f, 1e-3f) << i;
  EXPECT_TRUE(content::roadStrip(bend, 6.f, 10.f, 5.f)->positions.empty());  // nothing between reversed ends
}

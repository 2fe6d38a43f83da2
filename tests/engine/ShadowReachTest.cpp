#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <limits>
#include <string>

#include "engine/fx/ShadowReach.h"
#include "SquareCamera.h"

using namespace eng;


TEST(ShadowReach, KeepsCastersWhoseSweptBallMeetsTheView) {
  struct Case {
    std::string name;
    Vec3 light;
    Sphere caster;
    float reach;
    bool reaches;
  };
  const std::vector<Case> cases = {
      {"in sight, no sweep", {0, -1, 0}, {{0, 0, 10}, 1}, 0.f, true},
      {"behind the camera, no sweep", {0, -1, 0}, {{0, 0, -10}, 1}, 0.f, false},
      {"behind, light falling forward far enough", {0, -1, 1}, {{0, 15, -10}, 1}, 30.f, true},
      {"behind, light falling forward but too short", {0, -1, 1}, {{0, 15, -10}, 1}, 5.f, false},
      {"behind, light falling backward", {0, -1, -1}, {{0, 15, -10}, 1}, 1000.f, false},
      {"far left, light falling further left", {-1, -1, 0}, {{-40, 0, 10}, 1}, 1000.f, false},
      {"far left, light falling right into view", {1, -1, 0}, {{-40, 20, 10}, 1}, 60.f, true},
      {"just outside, its radius touches the edge", {0, -1, 0}, {{-10.5f, 0, 10}, 0.5f}, 0.f, true},
      {"a negative sweep is no sweep", {0, -1, 1}, {{0, 15, -10}, 1}, -30.f, false},
      {"a light of no direction falls straight down", {0, 0, 0}, {{0, 15, -10}, 1}, 100.f, false},
  };
  for (const Case& c : cases) {
    ShadowReach r(squareCamera(), c.light);
    EXPECT_EQ(r.reaches(c.caster, c.reach), c.reaches) << c.name;
  }
}

TEST(ShadowReach, AShadowReachesAsFarAsTheLowestFloor) {
  // Light falling at 45 degrees: a ball whose top is 4 above the floor throws
  // its shadow 4 * sqrt(2) along the light before it is all below the floor.
  ShadowReach slanted(squareCamera(), {0, -1, 1});
  EXPECT_NEAR(slanted.reachDown({{0, 3, 0}, 1}, 0.f), 4.f * std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(slanted.reachDown({{0, 3, 0}, 1}, -2.f), 6.f * std::sqrt(2.f), 1e-4f);
  EXPECT_EQ(slanted.reachDown({{0, -5, 0}, 1}, 0.f), 0.f);  // already under every surface
  ShadowReach level(squareCamera(), {1, 0, 0});  // a light that never falls
  EXPECT_EQ(level.reachDown({{0, 3, 0}, 1}, 0.f), std::numeric_limits<float>::max());
  // An endless reach still gives a finite answer.
  EXPECT_FALSE(level.reaches({{0, 0, -10}, 1}, std::numeric_limits<float>::max()));
  EXPECT_TRUE(ShadowReach(squareCamera(), {0, 0, 1}).reaches({{0, 0, -10}, 1}, std::numeric_limits<float>::max()));
}

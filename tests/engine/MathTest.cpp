/*
 * Checks the scalar, rotation and random helpers against values worked out by hand. Computed
 * rotations are compared by the angle between them, since a quaternion and its negation are the
 * same rotation. The random tests use fixed seeds, so a statistical tolerance gives the same
 * verdict on each run. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/math/Math.h"
#include "engine/math/Random.h"

using namespace eng;

TEST(Math, RoundHalfEvenAndTruncation) {
  struct Case {
    double v;
    int rounded, truncated;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 1e12 does not fit an int; both
  // functions must stop at 2147483647, where a bare cast would be undefined.
  for (Case c : {Case{2.5, 2, 2}, Case{3.5, 4, 3}, Case{-2.5, -2, -2}, Case{0.5, 0, 0}, Case{1.5, 2, 1},
                 Case{2.4999, 2, 2}, Case{-3.7, -4, -3}, Case{1e12, 2147483647, 2147483647}}) {
    EXPECT_EQ(roundHalfEven(c.v), c.rounded) << c.v;
    EXPECT_EQ(truncToInt(c.v), c.truncated) << c.v;
  }
  // NaN has no integer value and a bare cast of it is undefined, so the result is pinned to 0.
  EXPECT_EQ(truncToInt(std::nan("")), 0);
}

TEST(Math, LerpAndInverseLerpClamp) {
  EXPECT_FLOAT_EQ(lerp(0.f, 10.f, 1.5f), 10.f);
  EXPECT_FLOAT_EQ(lerp(0.f, 10.f, -1.f), 0.f);
  EXPECT_FLOAT_EQ(lerp(2.f, 4.f, 0.25f), 2.5f);
  // (15 - 0) / (10 - 0) is 1.5, which clamps to 1.
  EXPECT_FLOAT_EQ(inverseLerp(0.f, 10.f, 15.f), 1.f);
  EXPECT_FLOAT_EQ(inverseLerp(10.f, 0.f, 2.5f), 0.75f);  // reversed ranges count down
  // An empty range would divide 0 by 0; the answer must be 0, not NaN.
  EXPECT_FLOAT_EQ(inverseLerp(3.f, 3.f, 3.f), 0.f);
}

TEST(Math, EulerConventionRoundTrips) {
  // +90 yaw turns forward into right.
  Vec3 f = fromEuler({0.f, 90.f, 0.f}) * axis::forward;
  EXPECT_NEAR(f.x, 1.f, 1e-5f);
  EXPECT_NEAR(f.z, 0.f, 1e-5f);
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 170, 5), Vec3(45, 0, 270), Vec3(0, 300, 0)}) {
    // Different angle triples can describe one rotation, so the rebuilt rotations are compared
    // rather than the angles themselves.
    Vec3 back = toEuler(fromEuler(e));
    Quat a = fromEuler(e), b = fromEuler(back);
    EXPECT_NEAR(angleBetween(a, b), 0.f, 0.05f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      // The range is half open: a full turn has to come back as 0, not 360.
      EXPECT_LT(back[i], 360.f);
    }
  }
  // Roll happens first, yaw last: pitch then yaw is not yaw then pitch.
  Quat q = fromEuler({90.f, 90.f, 0.f});
  Vec3 up = q * axis::up;
  EXPECT_NEAR(up.x, 1.f, 1e-5f);  // pitched forward onto +Z, then yawed onto +X
}

TEST(Math, RotationLerpAndAngle) {
  Quat a = identityQuat();
  Quat b = angleAxis(90.f, axis::up);
  EXPECT_NEAR(angleBetween(a, b), 90.f, 1e-3f);
  EXPECT_EQ(angleBetween(a, a), 0.f);
  EXPECT_NEAR(angleBetween(a, -b), 90.f, 1e-3f);  // the same rotation either sign
  Quat half = lerpRotation(a, b, 0.5f);
  EXPECT_NEAR(angleBetween(a, half), 45.f, 1e-3f);
  // The other sign of the same target still blends the short way.
  Quat halfNeg = lerpRotation(a, -b, 0.5f);
  EXPECT_NEAR(angleBetween(a, halfNeg), 45.f, 1e-3f);
  EXPECT_NEAR(angleBetween(lerpRotation(a, b, 7.f), b), 0.f, 1e-3f);  // clamped
}

TEST(Math, LookRotationFacesForwardWithUp) {
  Quat q = lookRotation({1.f, 0.f, 0.f});
  Vec3 f = q * axis::forward, u = q * axis::up;
  EXPECT_NEAR(f.x, 1.f, 1e-5f);
  EXPECT_NEAR(u.y, 1.f, 1e-5f);
  // A zero vector gives no direction to face, so the exact identity is expected.
  EXPECT_EQ(lookRotation(Vec3(0.f)), identityQuat());
}

TEST(Random, RangesAndSeeding) {
  Random r(7);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(3, 6);
    ints.insert(v);
    float f = r.range(-1.f, 2.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 2.f);
  }
  // Equality checks both ways: 3, 4 and 5 must each have turned up, and nothing else.
  EXPECT_EQ(ints, (std::set<int>{3, 4, 5}));  // upper bound never drawn
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(5.f, 5.f), 5.f);
  // Reversed float bounds are accepted and the draw still lands between them.
  float rev = r.range(2.f, -2.f);
  EXPECT_GE(rev, -2.f);
  EXPECT_LE(rev, 2.f);
  Random a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(Math, PowRotationTakesATurnAnyNumberOfTimesTheShortWay) {
  struct Case {
    float degrees;
    Vec3 axisDir;
    float times, expected;  // degrees about the same axis
  };
  for (Case c : {Case{120.f, axis::up, 2.f, 240.f}, Case{120.f, axis::up, 0.5f, 60.f},
                 Case{120.f, axis::up, -1.f, -120.f}, Case{120.f, axis::up, 0.f, 0.f},
                 Case{40.f, Vec3(1.f, 1.f, 0.f), 3.5f, 140.f},
                 Case{300.f, axis::up, 2.f, -120.f}}) {  // 300 is -60 the short way
    Quat got = powRotation(angleAxis(c.degrees, c.axisDir), c.times);
    EXPECT_NEAR(angleBetween(got, angleAxis(c.expected, c.axisDir)), 0.f, 0.05f) << c.degrees << " x" << c.times;
  }
  // Either sign of the same rotation turns the same way.
  Quat q = angleAxis(120.f, axis::up);
  EXPECT_NEAR(angleBetween(powRotation(-q, 2.f), powRotation(q, 2.f)), 0.f, 0.05f);
  // The identity has no axis to turn about, so it must come back exactly, without NaN.
  EXPECT_EQ(powRotation(identityQuat(), 5.f), identityQuat());
}

TEST(Random, InsideUnitSphereFillsTheBallEvenly) {
  Random r(11);
  const int n = 20000;
  int innerHalf = 0;
  int octants[8] = {};
  Vec3 sum(0.f);
  for (int i = 0; i < n; ++i) {
    Vec3 p = r.insideUnitSphere();
    ASSERT_LE(glm::length(p), 1.f + 1e-6f);
    if (glm::length(p) < 0.5f) ++innerHalf;
    // Packs the three signs into an index from 0 to 7: negative x and z with positive y gives 1 +
    // 4 = 5.
    ++octants[(p.x < 0.f ? 1 : 0) + (p.y < 0.f ? 2 : 0) + (p.z < 0.f ? 4 : 0)];
    sum += p;
  }
  // Even in volume: the inner half of the radius holds an eighth of the ball,
  // and so does each octant.
  EXPECT_NEAR(static_cast<double>(innerHalf) / n, 0.125, 0.01);
  for (int o : octants) EXPECT_NEAR(static_cast<double>(o) / n, 0.125, 0.01);
  EXPECT_LT(glm::length(sum / static_cast<float>(n)), 0.02f);
  Random a(3), b(3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.insideUnitSphere(), b.insideUnitSphere());
}

TEST(Math, ShortestTextReadsBackAsTheSameFloat) {
  struct textCase {
    float v;
    bool fixed;
    const char* text;
  };
  const textCase cases[] = {{1.1f, false, "1.1"},   {10.f, false, "10"},      {35.f, true, "35"},
                            {-0.f, true, "0"},      {0.1f, false, "0.1"},     {1e20f, false, "1e+20"},
                            {2.5f, true, "2.5"},    {123456.f, false, "123456"}, {1e-7f, false, "1e-07"}};
  for (const textCase& c : cases) {
    EXPECT_EQ(shortestText(c.v, c.fixed), c.text) << c.v;
    // For -0 the text is "0", which reads back as +0; the check still passes because the two
    // compare equal.
    EXPECT_EQ(std::strtof(shortestText(c.v, c.fixed).c_str(), nullptr), c.v);
  }
}
